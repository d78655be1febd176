#include "TrackCardRules.h"

#include <QFileInfo>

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
    const double rounded = std::round(bpm * 10) / 10;
    return locale.toString(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1);
}

} // namespace TrackCardRules
