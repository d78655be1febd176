/*
 * Turns plain values of a track card into notice, badge and menu texts, a missing-file check and a
 * scroll offset. The functions keep no state and depend on no call order. Those that take a reason
 * index share one range check, so an index outside the removal reasons gives an empty string.
 */
#include "TrackCardRules.h"

#include "AppCopy.h"
#include "model/RemovalReason.h"

#include <QFileInfo>

#include <algorithm>

#include <cmath>

namespace TrackCardRules {

std::optional<QString> enrichmentApplyNotice(int applied, int failed)
{
    if (failed < 1)
        return std::nullopt;
    if (applied > 0)
        return QStringLiteral("Partly applied: %1 of %2 fields couldn't be saved.").arg(failed).arg(applied + failed);
    return QStringLiteral("Couldn't apply the suggestions. Nothing was saved. Check disk space and permissions.");
}

QString saveFailedNotice()
{
    return QStringLiteral("Couldn't save the change. Check disk space and write access for the Change List.");
}

bool isFileMissing(const Track &track, const std::function<bool(const QString &)> &exists)
{
    if (track.fileType && (*track.fileType == 19 || *track.fileType == 20))
        return false;
    if (!track.location.startsWith(QLatin1Char('/')))
        return false;
    return exists ? !exists(track.location) : !QFileInfo::exists(track.location);
}

QString bpmText(double bpm, const QLocale &locale)
{
    // Rounding comes before the digit choice: 127.96 becomes 128.0 and prints without a fraction,
    // while 127.54 becomes 127.5 and keeps one.
    const double rounded = std::round(bpm * 10) / 10;
    return locale.toString(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1);
}

namespace {

std::optional<RemovalReason> reasonAt(int reason)
{
    if (reason < 0 || reason >= int(allRemovalReasons.size()))
        return std::nullopt;
    return allRemovalReasons.at(size_t(reason));
}

} // namespace

QString removalBadgeText(int reason)
{
    const std::optional<RemovalReason> r = reasonAt(reason);
    return r ? DeckCopy::sortedOutBadge().arg(label(*r)) : QString();
}

QString removalBadgeSymbol(int reason)
{
    const std::optional<RemovalReason> r = reasonAt(reason);
    return r ? symbolName(*r) : QString();
}

QString removalActionText(int reason)
{
    const std::optional<RemovalReason> r = reasonAt(reason);
    return r ? actionLabel(*r) : QString();
}

std::optional<double> scrolledOffset(double offset, double overflow, double pixelDeltaY, double angleDeltaY)
{
    // The negated test also catches a NaN overflow, and it guarantees std::clamp an upper bound
    // above 0.
    if (!(overflow > 0))
        return std::nullopt;
    // One notch up from offset 50 gives a delta of 40 and leaves 10; the next would give -30 and
    // stops at 0.
    const double delta = pixelDeltaY != 0 ? pixelDeltaY : angleDeltaY / 120 * 40;
    return std::clamp(offset - delta, 0.0, overflow);
}

} // namespace TrackCardRules
