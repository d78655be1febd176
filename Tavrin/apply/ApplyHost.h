#pragma once

#include "BridgeClient.h"

#include "core/TelemetryEvent.h"
#include "model/FilterCriterion.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class AppSettings;
class JournalStore;

// What an apply run needs of the application core. The main model implements
// it; tests give a small fake. Main thread.
class ApplyHost
{
public:
    virtual ~ApplyHost() = default;

    [[nodiscard]] virtual JournalStore &journal() = 0;
    [[nodiscard]] virtual AppSettings &settings() = 0;
    // A client for the settings of this moment.
    [[nodiscard]] virtual BridgeClient makeBridgeClient() const = 0;
    // The data folder: dry-run copies, undo/, last-apply.json.
    [[nodiscard]] virtual QString dataFolder() const = 0;
    [[nodiscard]] virtual bool isRefreshingLibrary() const = 0;
    // Reads the installed rekordbox versions again; true when the newest one is too old.
    virtual bool checkRekordboxTooOld() = 0;
    // Looks at the running applications now.
    virtual bool isRekordboxRunningNow() = 0;
    // The working copy's file location of a track, when it knows the track.
    [[nodiscard]] virtual std::optional<QString> trackLocation(const QString &trackID) const = 0;
    [[nodiscard]] virtual QList<FilterCriterion> liveFilterCriteria() const = 0;
    virtual void setLiveFilterCriteria(const QList<FilterCriterion> &criteria) = 0;
    // Waits for a refresh under way, then refreshes the working copy; `done`
    // gets nothing on success, else the reason to show.
    virtual void reloadLibraryAfterCurrentRefresh(std::function<void(const std::optional<QString> &failure)> done) = 0;
    // After the library changed, in this order: artwork loader, ambient colour
    // cache, look-up caches, artwork version, sweep of the artwork staging folder.
    virtual void clearCachesAfterLibraryChange() = 0;
    // Forget what was read from the last undo manifest.
    virtual void clearUndoInfoCache() = 0;
    virtual void recordUsage(TelemetryEvent event, qint64 count) = 0;
};
