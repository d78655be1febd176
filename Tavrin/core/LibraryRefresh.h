#pragma once

#include "model/Snapshot.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class BridgeClient;
class DeckQueue;
class LibraryFileWatcher;
class LibraryLookups;
class RefreshPacer;
class RekordboxMonitor;
class SnapshotStore;

// The refresh of the working copy failed after the bridge ran; the text is the user's sentence.
struct RefreshError {
    enum class Kind { snapshotLoadFailed };
    Kind kind = Kind::snapshotLoadFailed;
    QString text;

    [[nodiscard]] static RefreshError snapshotLoadFailed(const QString &text)
    {
        return {Kind::snapshotLoadFailed, text};
    }
    [[nodiscard]] QString errorDescription() const { return text; }
    bool operator==(const RefreshError &) const = default;
};

// The library refresh: the bridge writes a new working copy, the store loads
// it and the deck keeps what is still there. One run at a time; a change of
// the database noticed while one runs (rekordbox quit, the application came
// back) gets a run of its own after it. Main thread.
class LibraryRefresh : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRefreshingLibrary READ isRefreshingLibrary NOTIFY isRefreshingLibraryChanged)
    Q_PROPERTY(QString lastRefreshError READ lastRefreshErrorText NOTIFY lastRefreshErrorChanged)
    Q_PROPERTY(int refreshTaskGeneration READ refreshTaskGeneration NOTIFY refreshTaskGenerationChanged)

public:
    // What a refresh ended with: nothing, or the error's user text and its kind code.
    struct Failure {
        QString text;
        QString kind;
        bool operator==(const Failure &) const = default;
    };
    using Result = std::expected<void, Failure>;
    using Completion = std::function<void(const Result &)>;

    struct Hooks {
        std::function<BridgeClient()> makeBridgeClient;
        // An apply, an undo or a companion's apply runs: an outside change waits for it.
        std::function<bool()> isApplyOrUndoRunning;
        std::function<std::optional<QDateTime>()> snapshotGeneratedAt;
        // A new working copy is loaded, before the deck is repaired.
        std::function<void()> libraryReloaded;
        // A run is held, neither pending nor applied: the finished tracks it
        // may have removed keep their place until it is settled.
        std::function<bool()> isRunHeld;
        // The application became active, after the external-change check.
        std::function<void()> becameActive;
    };

    static constexpr int launchRefreshSchemaVersion = Snapshot::currentSchemaVersion;
    static constexpr std::chrono::milliseconds rekordboxQuitCheckDelay{2000};

    LibraryRefresh(SnapshotStore &snapshots, AppSettings &settings, RekordboxMonitor &monitor, DeckQueue &deck,
                   LibraryLookups &lookups, Hooks hooks, QObject *parent = nullptr);
    ~LibraryRefresh() override;

    // Joins the run in flight, or starts one.
    void reloadLibrary(Completion done = {});
    // A run that starts after the one in flight, so it sees what that one missed.
    void reloadLibraryAfterCurrentRefresh(Completion done = {});
    void runLibraryRefresh(Completion done = {});
    // The views' "Reload Library".
    Q_INVOKABLE void reloadLibraryFromView() { reloadLibrary(); }
    // Waits for a run under way (a run the last session left being settled)
    // before it looks: a reload meanwhile would match the finished tracks
    // against the Undo of the apply before it.
    void refreshIfNeededAtLaunch();
    // An apply, an undo or a settle ended: the launch check it held back runs.
    void runEnded();
    void installLibraryObservers();
    void checkForExternalChange();
    // The application became active.
    void applicationDidBecomeActive();
    // Something may have put the library in reach or out of it (a volume was
    // mounted): it is watched where it is now, libraryFilesChanged tells, and
    // a library back after it was away is loaded again.
    void lookAgainForLibrary();
    [[nodiscard]] bool isDatabaseNewerThanWorkingCopy() const;
    // What the library file and its -wal are now: identity, size and
    // modification time of each, at the real path.
    [[nodiscard]] QString libraryFilesNow() const;
    // The library file the settings name, every link resolved.
    [[nodiscard]] QString realDatabasePath() const;
    [[nodiscard]] bool isWorkingCopyFromAnotherDatabase() const;
    void reconcileDeckAfterReload();

    [[nodiscard]] bool isRefreshingLibrary() const { return m_isRefreshingLibrary; }
    [[nodiscard]] bool hasRefreshTask() const { return m_refreshTask != nullptr; }
    [[nodiscard]] const std::optional<QString> &lastRefreshError() const { return m_lastRefreshError; }
    [[nodiscard]] QString lastRefreshErrorText() const { return m_lastRefreshError.value_or(QString()); }
    [[nodiscard]] int refreshTaskGeneration() const { return m_refreshTaskGeneration; }
    [[nodiscard]] bool pendingExternalRefreshCheck() const { return m_pendingExternalRefreshCheck; }
    [[nodiscard]] bool isLaunchCheckWaiting() const { return m_launchCheckWaiting; }
    // Watches the library file and its -wal once the observers are installed.
    [[nodiscard]] LibraryFileWatcher *fileWatcher() const { return m_fileWatcher; }
    // When a change the watch saw is looked at.
    [[nodiscard]] RefreshPacer *pacer() const { return m_pacer; }
    // When the last run that loaded began to read the library.
    [[nodiscard]] const std::optional<QDateTime> &lastReadAt() const { return m_lastReadAt; }

signals:
    void isRefreshingLibraryChanged();
    void refreshTaskChanged();
    void lastRefreshErrorChanged();
    void refreshTaskGenerationChanged();
    // The library file or its -wal came, went or was written, or a folder on
    // the way to it did: whether the library is there may have changed.
    void libraryFilesChanged();

private:
    struct Task;

    void whenSnapshotLoaded(std::function<void()> handler);
    void refreshLibraryBody(const std::shared_ptr<Task> &task, std::function<void(const Result &)> done);
    // Passes `result` on unless a change noticed meanwhile gets a run of its own.
    void consumePendingCheck(const Result &result, std::function<void(const Result &)> done);
    // One refresh, then a change noticed while it ran gets its own.
    void refreshThenCheckAgain(std::function<void(const Result &)> done);
    void refreshWorkingCopy(std::function<void(const Result &)> done);
    struct RunClock;
    void finishRefreshRun(const Result &result, const RunClock &clock, std::function<void(const Result &)> done);
    // Arms the watch of the library and of the folders on the way to it,
    // where its path leads now.
    void watchLibrary();
    // A library back after it was away is loaded again.
    void noteLibraryPresence();
    [[nodiscard]] bool isRefreshDue() const;
    void setIsRefreshingLibrary(bool value);
    void setLastRefreshError(const std::optional<QString> &text);

    SnapshotStore &m_snapshots;
    AppSettings &m_settings;
    RekordboxMonitor &m_monitor;
    DeckQueue &m_deck;
    LibraryLookups &m_lookups;
    Hooks m_hooks;

    bool m_isRefreshingLibrary = false;
    std::shared_ptr<Task> m_refreshTask;
    std::optional<QString> m_lastRefreshError;
    int m_refreshTaskGeneration = 0;
    bool m_pendingExternalRefreshCheck = false;
    bool m_activationObserverInstalled = false;
    bool m_launchCheckWaiting = false;
    // The library file and its -wal as the last refresh that loaded found
    // them before it read: a change after that is seen whatever the clock
    // says (the working copy's time is rounded up to a whole second, and a
    // commit in that second would otherwise be missed).
    QString m_filesBeforeRefresh;
    std::optional<QString> m_filesAtLastRefresh;
    LibraryFileWatcher *m_fileWatcher = nullptr;
    RefreshPacer *m_pacer = nullptr;
    std::optional<QDateTime> m_lastReadAt;
    // Whether the library the settings name was there at the last look.
    struct Presence {
        QString path;
        bool present = false;
    };
    std::optional<Presence> m_presence;
    // It came back since the last refresh began reading it.
    bool m_libraryCameBack = false;
};
