/*
 * Turns relay state and device presence into the remote item's texts, dot and visibility, without
 * keeping state. indicator() folds the inputs into one kind, which title(), explanation(),
 * dotTone() and dotPulses() each map on their own. tooltip() joins the first two with the list of
 * fresh devices, whose age is judged by the time the caller passes in.
 */
#include "RemoteStatus.h"

#include "PlatformTerms.h"

#include <QSet>
#include <algorithm>

namespace RemoteStatusRules {

using Kind = RemoteIndicator::Kind;

RemoteIndicator indicator(bool hasRelayID, const RelayStatus &status, bool isWorking, RemoteAccessState wire)
{
    // With a relay ID the status cases below return before isWorking and wire are looked at, so an
    // inactive relay shows as connecting, not as off.
    if (hasRelayID) {
        switch (status.kind) {
        case RelayStatus::Kind::active:
            return {Kind::on, {}};
        case RelayStatus::Kind::tunnelDown:
        case RelayStatus::Kind::failed:
            return {Kind::unreachable, status.message};
        case RelayStatus::Kind::inactive:
        case RelayStatus::Kind::checking:
        case RelayStatus::Kind::connecting:
            return {Kind::connecting, {}};
        }
    }
    if (isWorking || wire == RemoteAccessState::starting)
        return {Kind::connecting, {}};
    return {Kind::off, {}};
}

QString title(const RemoteIndicator &i)
{
    switch (i.kind) {
    case Kind::on:
        return QStringLiteral("Remote Access on");
    case Kind::connecting:
        return QStringLiteral("Remote Access connecting\u2026");
    case Kind::off:
        return QStringLiteral("Remote Access off");
    case Kind::unreachable:
        return QStringLiteral("Tavrin Server not reachable");
    }
    return {};
}

QString explanation(const RemoteIndicator &i)
{
    switch (i.kind) {
    case Kind::on:
        return PlatformTerms::localized(QStringLiteral(
            "Your iPhone and iPad reach this computer through Tavrin Server, also away from your Wi\u2011Fi."));
    case Kind::connecting:
        return QStringLiteral(
            "Tavrin is connecting to Tavrin Server. On the same Wi\u2011Fi everything keeps working.");
    case Kind::off:
        return QStringLiteral("Your iPhone and iPad connect on the same Wi\u2011Fi only.");
    case Kind::unreachable:
        // The message is passed on from the relay status and may lack its end mark; sentence()
        // closes it so that the Wi-Fi sentence can follow.
        return sentence(i.message) + QStringLiteral(" On the same Wi\u2011Fi your devices still work.");
    }
    return {};
}

StatusTone dotTone(const RemoteIndicator &i)
{
    switch (i.kind) {
    case Kind::on:
    case Kind::connecting:
        return StatusTone::green;
    case Kind::off:
        return StatusTone::secondary;
    case Kind::unreachable:
        return StatusTone::red;
    }
    return StatusTone::secondary;
}

bool dotPulses(const RemoteIndicator &i)
{
    return i.kind == Kind::connecting;
}

QString sentence(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    const QChar last = t.back();
    if (last == QLatin1Char('.') || last == QLatin1Char('!') || last == QLatin1Char('?') || last == QChar(0x2026))
        return t;
    return t + QLatin1Char('.');
}

QString devicesSentence(const QHash<QString, CompanionPresence::PresenceEntry> &presence, const QDateTime &now)
{
    QSet<QString> kinds;
    for (const auto &entry : presence) {
        // An invalid date must be dropped here: msecsTo() gives 0 for it, which would pass as
        // perfectly fresh.
        if (!entry.active || !entry.updatedAt.isValid())
            continue;
        const qint64 age = entry.updatedAt.msecsTo(now);
        // Compared in milliseconds: an age of 11,999 still counts, 12,000 does not. A stamp ahead
        // of now has a negative age and counts too.
        if (age >= presenceFreshSeconds * 1000)
            continue;
        // The set merges equal names, so two iPhones are named once; an entry without a device
        // name counts as an iPhone.
        kinds.insert(entry.device.value_or(QStringLiteral("iPhone")));
    }
    if (kinds.isEmpty())
        return {};
    QStringList names(kinds.begin(), kinds.end());
    // QSet has no fixed order, so without sorting the same devices could be listed differently
    // from one call to the next.
    std::sort(names.begin(), names.end());
    QString list;
    if (names.size() == 1)
        list = names.front();
    else
        list = QStringList(names.begin(), names.end() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
               + names.back();
    return list + QStringLiteral(" connected right now.");
}

QString tooltip(const RemoteIndicator &i, const QHash<QString, CompanionPresence::PresenceEntry> &presence,
                const QDateTime &now)
{
    // The title gains a full stop here when it needs one: "Remote Access on" gets it, while the
    // connecting title keeps its ellipsis.
    QStringList parts{sentence(title(i)), explanation(i)};
    const QString devices = devicesSentence(presence, now);
    if (!devices.isEmpty())
        parts << devices;
    parts << QStringLiteral("Click for settings.");
    return parts.join(QLatin1Char(' '));
}

bool showsItem(bool hasCompanionTokens, bool hasRelayID)
{
    return hasCompanionTokens || hasRelayID;
}

} // namespace RemoteStatusRules
