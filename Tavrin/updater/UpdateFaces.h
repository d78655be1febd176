#pragma once

#include "UpdateTypes.h"

#include <QDateTime>
#include <QVariantMap>

// The texts and rules the update views show, pure over the updater's fields.
namespace UpdateFaces {

struct Inputs {
    UpdateState state;
    std::optional<ReleaseInfo> available;
    std::optional<QString> waitingMessage;
    bool readyHintDismissed = false;
    bool userInitiatedDownload = false;
    bool automaticallyDownloads = true;
    QString currentVersion;
    QString systemVersion;
    QString systemName;
    UpdateInstallDecision decision;      // for the running copy
    bool availableRejected = false;      // `available` failed verification this session
    std::optional<QString> checkFailure; // the last feed check failed: its user text
};

[[nodiscard]] QString availabilityLine(const ReleaseInfo &release, const QString &systemVersion,
                                       const QString &systemName);
[[nodiscard]] QString statusLine(const Inputs &in);
// The status line, "Last checked …." when known, and the background sentence.
[[nodiscard]] QString settingsStatusText(const Inputs &in, const std::optional<QDateTime> &lastChecked,
                                         const QDateTime &now);
[[nodiscard]] bool showsToolbarButton(const Inputs &in);

// The toolbar button: kind ("none", "progress", "preparing", "ready", "offer", "failed"),
// symbol, accent, title, tooltip.
[[nodiscard]] QVariantMap toolbarFace(const Inputs &in);
// The ready popover: title, versions, notes, notesURL, caption, restartEnabled.
[[nodiscard]] QVariantMap popoverFace(const Inputs &in);

// The result alert: title, message, buttons (texts, in order).
struct Alert {
    QString title;
    QString message;
    QStringList buttons;
    bool operator==(const Alert &) const = default;
};
[[nodiscard]] Alert alertFor(const UpdateManualResult &result, const QString &systemName);

[[nodiscard]] UpdateInstallDecision installDecision(const UpdateInstallEnvironment &environment);

} // namespace UpdateFaces
