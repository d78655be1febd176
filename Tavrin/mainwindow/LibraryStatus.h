#pragma once

#include "BridgeReadiness.h"
#include "AvailableRelease.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The one status of the library, the bridge and rekordbox, derived anew
// whenever it is shown; the pill and the safety popover both show it.
struct LibraryStatus {
    enum class Kind {
        refreshing,
        settingUpBridge,
        bridgeNotReady,
        loadFailed,
        notLoaded,
        bridgeOutdated,
        rekordboxTooOld,
        rekordboxRunning,
        ready,
    };
    Kind kind = Kind::ready;
    BridgeReadiness readiness; // only with bridgeNotReady

    bool operator==(const LibraryStatus &) const = default;
};

// What the status is derived from; the status model gathers it from the main model.
struct LibraryStatusInputs {
    bool isRefreshing = false;
    bool setupRunning = false;
    BridgeReadiness readiness;
    std::optional<QString> lastRefreshError;
    bool hasWorkingCopy = false;
    bool loadStateFailed = false;
    QString dbVersion;
    std::optional<QString> supportedDbVersion;
    bool rekordboxTooOld = false;
    bool rekordboxRunning = false;
};

// The colour a status dot wears; the views map it to the theme.
enum class StatusTone { green, blue, red, orange, secondary };

[[nodiscard]] QString statusToneName(StatusTone tone);

namespace LibraryStatusRules {

[[nodiscard]] LibraryStatus libraryStatus(const LibraryStatusInputs &inputs);

// The pill.
[[nodiscard]] QString statusTitle(const LibraryStatus &status, bool hasWorkingCopy);
[[nodiscard]] QString helpText(const LibraryStatus &status, bool hasWorkingCopy, qint64 trackCount);
[[nodiscard]] StatusTone dotTone(const LibraryStatus &status);
[[nodiscard]] bool dotPulses(const LibraryStatus &status);

// The safety popover.
[[nodiscard]] bool needsAttention(const LibraryStatus &status);
// "exclamationmark.shield.fill" or "shield.fill", and its colour.
[[nodiscard]] QString headerSymbol(const LibraryStatus &status);
[[nodiscard]] StatusTone headerTone(const LibraryStatus &status);
[[nodiscard]] QString headerTitle(const LibraryStatus &status, bool hasWorkingCopy);
// `dbVersion` is absent without a working copy; `home` abbreviates a missing database's path.
[[nodiscard]] std::optional<QString> headerDetail(const LibraryStatus &status, bool hasSetupScript,
                                                  const std::optional<QString> &dbVersion,
                                                  const std::optional<AvailableRelease> &update, const QString &home);
[[nodiscard]] QString updateSentence(const std::optional<QString> &dbVersion,
                                     const std::optional<AvailableRelease> &update);
// Absent track count means no working copy; `readAt`: when the library was last read.
[[nodiscard]] QString databaseRowText(std::optional<qint64> trackCount, const std::optional<QDateTime> &readAt,
                                      const QDateTime &now);
[[nodiscard]] QString changeListRowText(qint64 pending);
[[nodiscard]] QString applyRowText(const std::optional<QDateTime> &latestBackup, const QDateTime &now);
[[nodiscard]] QString rekordboxRowTitle(bool running);
[[nodiscard]] QString rekordboxRowText(bool running);

// The one action that fits the status.
enum class PrimaryAction { setUpBridge, bridgeFolderHint, chooseDatabase, reloadAndBackups };
[[nodiscard]] PrimaryAction primaryAction(const LibraryStatus &status);
[[nodiscard]] QString primaryActionName(PrimaryAction action);
[[nodiscard]] QString reloadLabel(bool isRefreshing, const LibraryStatus &status);
[[nodiscard]] bool showsSetupLog(const LibraryStatus &status, const QString &log);
[[nodiscard]] bool showsRefreshError(const LibraryStatus &status, const std::optional<QString> &error);

// Numbers of tracks: en_US grouping whatever the user's locale.
[[nodiscard]] QString groupedCount(qint64 n);
// The home folder written "~" (only the folder itself or a path inside it).
[[nodiscard]] QString abbreviatingHome(const QString &path, const QString &home);

} // namespace LibraryStatusRules
