#pragma once

#include "CompanionPresence.h"
#include "LibraryStatus.h"
#include "RelayStatus.h"
#include "RemoteAccessState.h"

#include <QDateTime>
#include <QHash>
#include <QString>

// Whether paired devices reach this computer from anywhere or on the same
// Wi-Fi only, and which are connected right now: the toolbar's remote item.
struct RemoteIndicator {
    enum class Kind { on, connecting, off, unreachable };
    Kind kind = Kind::off;
    QString message; // only with unreachable

    bool operator==(const RemoteIndicator &) const = default;
};

namespace RemoteStatusRules {

// How long a device's presence counts as "right now".
constexpr qint64 presenceFreshSeconds = 12;

[[nodiscard]] RemoteIndicator indicator(bool hasRelayID, const RelayStatus &status, bool isWorking,
                                        RemoteAccessState wire);
[[nodiscard]] QString title(const RemoteIndicator &indicator);
[[nodiscard]] QString explanation(const RemoteIndicator &indicator);
[[nodiscard]] StatusTone dotTone(const RemoteIndicator &indicator);
[[nodiscard]] bool dotPulses(const RemoteIndicator &indicator);
// Trimmed, and a full stop added unless it ends in . ! ? or the ellipsis.
[[nodiscard]] QString sentence(const QString &text);
// "iPad and iPhone connected right now.", or empty without fresh devices.
[[nodiscard]] QString devicesSentence(const QHash<QString, CompanionPresence::PresenceEntry> &presence,
                                      const QDateTime &now);
[[nodiscard]] QString tooltip(const RemoteIndicator &indicator,
                              const QHash<QString, CompanionPresence::PresenceEntry> &presence, const QDateTime &now);
// Shown while a device is paired or remote access is registered.
[[nodiscard]] bool showsItem(bool hasCompanionTokens, bool hasRelayID);

} // namespace RemoteStatusRules
