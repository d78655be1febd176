/*
 * Keeps the working copy in step with the library database and decides when a new read is needed.
 * A run goes from reloadLibrary through runLibraryRefresh and refreshThenCheckAgain to
 * refreshWorkingCopy: the bridge writes the file, the snapshot store loads it, the deck is
 * repaired and finishRefreshRun reports the outcome. Outside triggers meet in
 * checkForExternalChange, which queues a run or leaves m_pendingExternalRefreshCheck for
 * consumePendingCheck to pick up. Work put off to later runs only while this object lives, through
 * a QPointer or a connection bound to it.
 */
#include "LibraryRefresh.h"

#include "ObservedField.h"

#include "AppEvents.h"
#include "AppSettings.h"
#include "BridgeClient.h"
#include "DiagnosticsLog.h"
#include "LibraryFileWatcher.h"
#include "RefreshPacer.h"
#include "RekordboxMonitor.h"
#include "SnapshotStore.h"
#include "deck/DeckQueue.h"
#include "deck/LibraryLookups.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>

// A refresh run in flight and everyone waiting for its result.
struct LibraryRefresh::Task {
    // The value of m_refreshTaskGeneration when the run was started, compared again at its end.
    int generation = 0;
    // May hold empty completions, since callers can leave theirs out; they are skipped when the
    // run ends.
    QList<Completion> waiters;
};

namespace {

// Processor time of this process and of the children it waited for, the
// bridge runs among them.
std::chrono::microseconds processorTime()
{
    const auto of = [](int who) {
        struct rusage usage {};
        // A failed reading counts as zero, so measuring never stops a refresh.
        if (::getrusage(who, &usage) != 0)
            return std::chrono::microseconds(0);
        const auto time = [](const timeval &t) {
            return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
        };
        return time(usage.ru_utime) + time(usage.ru_stime);
    };
    return of(RUSAGE_SELF) + of(RUSAGE_CHILDREN);
}

// Symbolic links resolved where the path exists; the cleaned path otherwise.
QString resolvedPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The fallback still gives an absolute path that can be compared: a missing "/a/../b/x.db"
    // becomes "/b/x.db".
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

std::optional<QDateTime> modificationDate(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime date = info.fileTime(QFileDevice::FileModificationTime);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

// When a run began and what it cost.
struct LibraryRefresh::RunClock {
    QElapsedTimer wall;
    std::chrono::microseconds processorAtStart = processorTime();
    QDateTime startedAt = QDateTime::currentDateTimeUtc();

    RunClock() { wall.start(); }
    [[nodiscard]] qint64 elapsedMs() const { return wall.elapsed(); }
    // The larger of wall time and processor time. A run of 3 s that used 5 s of processor time on
    // several cores costs 5000 ms; one that used 1 s and mostly waited costs 3000 ms.
    [[nodiscard]] std::chrono::milliseconds cost() const
    {
        const auto processor =
            std::chrono::duration_cast<std::chrono::milliseconds>(processorTime() - processorAtStart);
        return std::max(std::chrono::milliseconds(elapsedMs()), processor);
    }
};

LibraryRefresh::LibraryRefresh(SnapshotStore &snapshots, AppSettings &settings, RekordboxMonitor &monitor,
                               DeckQueue &deck, LibraryLookups &lookups, Hooks hooks, QObject *parent)
    : QObject(parent), m_snapshots(snapshots), m_settings(settings), m_monitor(monitor), m_deck(deck),
      m_lookups(lookups), m_hooks(std::move(hooks)), m_pacer(new RefreshPacer(RelayClock::system(), this))
{
    connect(m_pacer, &RefreshPacer::due, this, &LibraryRefresh::checkForExternalChange);
}

LibraryRefresh::~LibraryRefresh() = default;

// Runs the handler once, at the end of the next load. Connect it before calling load(), or the
// signal may already have passed.
void LibraryRefresh::whenSnapshotLoaded(std::function<void()> handler)
{
    // Shared because the handle exists only after connect() returns, while the lambda needs it to
    // disconnect itself.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&m_snapshots, &SnapshotStore::loadFinished, this, [this, connection, handler] {
        // A load asked for while another ran finishes after it: wait for the last one.
        if (m_snapshots.isLoading())
            return;
        disconnect(*connection);
        handler();
    });
}

void LibraryRefresh::setIsRefreshingLibrary(bool value)
{
    setObserved(this, m_isRefreshingLibrary, value, &LibraryRefresh::isRefreshingLibraryChanged);
}

void LibraryRefresh::setLastRefreshError(const std::optional<QString> &text)
{
    setObserved(this, m_lastRefreshError, text, &LibraryRefresh::lastRefreshErrorChanged);
}

void LibraryRefresh::reloadLibrary(Completion done)
{
    // A joined caller gets the result of the run in flight, which may have read the library before
    // this call.
    if (m_refreshTask) {
        m_refreshTask->waiters << std::move(done);
        return;
    }
    runLibraryRefresh(std::move(done));
}

void LibraryRefresh::reloadLibraryAfterCurrentRefresh(Completion done)
{
    if (m_refreshTask) {
        QPointer<LibraryRefresh> self(this);
        // The earlier result is ignored, even a failure: this caller's completion hears only of
        // the run started here.
        m_refreshTask->waiters << [self, done](const Result &) {
            if (self)
                self->runLibraryRefresh(done);
        };
        return;
    }
    runLibraryRefresh(std::move(done));
}

// Starts a run without looking for one in flight; reloadLibrary is the entry that joins.
void LibraryRefresh::runLibraryRefresh(Completion done)
{
    ++m_refreshTaskGeneration;
    emit refreshTaskGenerationChanged();
    auto task = std::make_shared<Task>();
    task->generation = m_refreshTaskGeneration;
    task->waiters << std::move(done);
    m_refreshTask = task;
    emit refreshTaskChanged();

    QPointer<LibraryRefresh> self(this);
    // The work starts on the next turn of the event loop, so callers in the same turn join this
    // task. Until then hasRefreshTask() is true while isRefreshingLibrary() is still false.
    QTimer::singleShot(0, this, [self, task] {
        if (!self)
            return;
        self->refreshLibraryBody(task, [self, task](const Result &result) {
            if (!self)
                return;
            // A task that has been replaced must not clear its successor.
            if (self->m_refreshTaskGeneration == task->generation && self->m_refreshTask == task) {
                // Cleared before the waiters are called: one that asks for a reload then starts a
                // new run instead of joining a finished one.
                self->m_refreshTask.reset();
                emit self->refreshTaskChanged();
            }
            // The list is moved out first, so each waiter is called once and nothing a waiter does
            // can alter the list being walked.
            const QList<Completion> waiters = std::exchange(task->waiters, {});
            for (const Completion &waiter : waiters) {
                if (waiter)
                    waiter(result);
            }
        });
    });
}

void LibraryRefresh::refreshLibraryBody(const std::shared_ptr<Task> &task, std::function<void(const Result &)> done)
{
    Q_UNUSED(task);
    refreshThenCheckAgain(std::move(done));
}

void LibraryRefresh::consumePendingCheck(const Result &result, std::function<void(const Result &)> done)
{
    if (!m_pendingExternalRefreshCheck)
        return done(result);
    // Cleared before the next run starts, so that a change noticed during that run can set it
    // again.
    m_pendingExternalRefreshCheck = false;
    // The mark only says that something may have changed. When nothing is due any more after this
    // run, its result is passed on without a second read.
    if (m_hooks.isApplyOrUndoRunning() || m_monitor.refresh() || !isRefreshDue())
        return done(result);
    // The waiters then get the later run's result, not the one in hand. This repeats until a run
    // ends with nothing more to look at.
    refreshThenCheckAgain(std::move(done));
}

void LibraryRefresh::refreshThenCheckAgain(std::function<void(const Result &)> done)
{
    QPointer<LibraryRefresh> self(this);
    refreshWorkingCopy([self, done](const Result &result) {
        if (!self)
            return;
        // A library that came back while this run missed it gets a run of its own.
        if (!result && !self->m_libraryCameBack)
            return done(result);
        self->consumePendingCheck(result, done);
    });
}

void LibraryRefresh::refreshWorkingCopy(std::function<void(const Result &)> done)
{
    auto clock = std::make_shared<RunClock>();
    m_pacer->loadStarted();
    setIsRefreshingLibrary(true);
    setLastRefreshError(std::nullopt);
    // Asked before the load replaces the snapshot; it decides below whether the deck is repaired
    // or built anew.
    const bool hadWorkingCopy = m_snapshots.snapshot() != nullptr;
    // Reset before the bridge starts: a return noticed from here on sets it again and is looked at
    // when this run ends.
    m_libraryCameBack = false;
    watchLibrary();
    // Taken before the bridge reads. If a commit lands 5 s into a 10 s run, the files differ from
    // this record afterwards and another refresh is due; a record taken at the end would hide that
    // commit.
    m_filesBeforeRefresh = libraryFilesNow();
    const BridgeClient client = m_hooks.makeBridgeClient();
    const QString out = m_snapshots.fileURL();

    // The watcher belongs to this object: when it goes, the handler never runs.
    auto *watcher = new QFutureWatcher<BridgeClient::Result<void>>(this);
    connect(watcher, &QFutureWatcher<BridgeClient::Result<void>>::finished, this,
            [this, watcher, clock, hadWorkingCopy, done] {
                // Deleted later because this handler runs inside the watcher's own signal.
                watcher->deleteLater();
                const QFuture<BridgeClient::Result<void>> future = watcher->future();
                // Such a future has no result to fetch, so this case must come before result(). It
                // is reported as a timeout of the snapshot command.
                if (future.isCanceled() || future.resultCount() == 0) {
                    const BridgeError error =
                        BridgeError::timeout(QStringLiteral("snapshot"), BridgeClient::snapshotTimeoutSeconds);
                    return finishRefreshRun(std::unexpected(Failure{error.errorDescription(), error.diagnosticsKind()}),
                                            *clock, done);
                }
                const auto result = future.result();
                // The bridge failed, so no load is started and the snapshot in memory stays in
                // use.
                if (!result) {
                    return finishRefreshRun(
                        std::unexpected(Failure{result.error().errorDescription(), result.error().diagnosticsKind()}),
                        *clock, done);
                }
                // Registered before load() is called below, so the end of the load can't be
                // missed.
                whenSnapshotLoaded([this, clock, hadWorkingCopy, done] {
                    const SnapshotStore::LoadState &state = m_snapshots.loadState();
                    std::optional<QString> failure;
                    switch (state.kind) {
                    case SnapshotStore::LoadStateKind::failed:
                        if (state.failure && state.failure->kind == SnapshotStore::Failure::Kind::unreadable)
                            failure =
                                QStringLiteral("Couldn't load the library's working copy: ") + state.failure->text;
                        else
                            failure = QStringLiteral("The working copy is damaged or outdated. Click Reload Library.");
                        break;
                    case SnapshotStore::LoadStateKind::notLoadedYet:
                    case SnapshotStore::LoadStateKind::idle:
                        // The bridge said it wrote the file, yet none is there: the copy in
                        // memory is the old one, so this run did not refresh anything.
                        failure = QStringLiteral("The bridge finished, but no working copy was written.");
                        break;
                    case SnapshotStore::LoadStateKind::loaded:
                        break;
                    }
                    if (failure) {
                        const RefreshError error = RefreshError::snapshotLoadFailed(*failure);
                        return finishRefreshRun(
                            std::unexpected(Failure{error.errorDescription(), failureKind(error.errorDescription())}),
                            *clock, done);
                    }
                    // Moved forward only after a successful load. After a failed one the old
                    // record stays, and a changed library still counts as due.
                    m_filesAtLastRefresh = m_filesBeforeRefresh;
                    m_lastReadAt = clock->startedAt;
                    m_hooks.libraryReloaded();
                    // With an earlier copy the user's queue and deck are kept, less the tracks
                    // that are gone; a first copy has nothing to keep.
                    if (hadWorkingCopy)
                        reconcileDeckAfterReload();
                    else
                        m_deck.rebuildQueue();
                    finishRefreshRun({}, *clock, done);
                });
                m_snapshots.load();
            });
    // Set after the signal is connected, so that a future that finishes quickly is still noticed.
    watcher->setFuture(client.snapshotAsync(out));
}

// Each path of refreshWorkingCopy ends here once, which pairs the pacer's loadFinished with its
// loadStarted.
void LibraryRefresh::finishRefreshRun(const Result &result, const RunClock &clock,
                                      std::function<void(const Result &)> done)
{
    const qint64 elapsedMs = clock.elapsedMs();
    m_pacer->loadFinished(clock.cost());
    if (result) {
        setIsRefreshingLibrary(false);
        const auto snapshot = m_snapshots.snapshot();
        QVariantMap data;
        data.insert(QStringLiteral("ms"), elapsedMs);
        data.insert(QStringLiteral("tracks"), snapshot ? qint64(snapshot->tracks.size()) : 0);
        data.insert(QStringLiteral("playlists"), snapshot ? qint64(snapshot->playlists.size()) : 0);
        data.insert(QStringLiteral("db"), snapshot ? snapshot->dbVersion : QString());
        DiagnosticsLog::shared().record(DiagnosticsCategory::snapshot, QStringLiteral("loaded"), data);
    } else {
        // Set before the refreshing flag drops, so whoever reacts to that flag already finds the
        // error.
        setLastRefreshError(result.error().text);
        setIsRefreshingLibrary(false);
        QVariantMap data;
        data.insert(QStringLiteral("ms"), elapsedMs);
        data.insert(QStringLiteral("kind"), result.error().kind);
        DiagnosticsLog::shared().record(DiagnosticsCategory::snapshot, QStringLiteral("failed"), data);
    }
    // Called last, with the refreshing flag already down: the callback may start the next run.
    done(result);
}

void LibraryRefresh::refreshIfNeededAtLaunch()
{
    if (m_hooks.isApplyOrUndoRunning()) {
        m_launchCheckWaiting = true;
        return;
    }
    m_launchCheckWaiting = false;
    // Without a working copy all three tests below are false, and no refresh starts from here.
    const auto snapshot = m_snapshots.snapshot();
    // A copy in an older schema is made again even when the database has not changed.
    const bool outdated = snapshot && snapshot->schemaVersion < launchRefreshSchemaVersion;
    if (!isDatabaseNewerThanWorkingCopy() && !outdated && !isWorkingCopyFromAnotherDatabase())
        return;
    QPointer<LibraryRefresh> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->reloadLibrary();
    });
}

void LibraryRefresh::runEnded()
{
    if (m_hooks.isApplyOrUndoRunning())
        return;
    // The call clears the mark itself, or sets it again if it still has to wait.
    if (m_launchCheckWaiting)
        refreshIfNeededAtLaunch();
    // A return noticed while the apply or undo ran left only this flag, so it is acted on here. If
    // the launch check queued a reload too, the later one joins the earlier one's task.
    if (m_libraryCameBack)
        checkForExternalChange();
}

void LibraryRefresh::installLibraryObservers()
{
    QPointer<LibraryRefresh> self(this);
    // Replaced on every call, while the file watcher and the activation observer below are
    // installed once.
    m_monitor.onRekordboxQuit = [self] {
        if (!self)
            return;
        QTimer::singleShot(rekordboxQuitCheckDelay, self, [self] {
            if (self)
                self->checkForExternalChange();
        });
    };
    if (!m_fileWatcher) {
        // Another program that holds the library open writes it while this
        // window is in front: its commits land in the -wal alone.
        m_fileWatcher = new LibraryFileWatcher(this);
        connect(&m_settings, &AppSettings::dbPathChanged, this, &LibraryRefresh::watchLibrary);
        // Whether the library is there is told at once; a load waits for the pacer.
        connect(m_fileWatcher, &LibraryFileWatcher::changed, this, [this] {
            lookAgainForLibrary();
            m_pacer->noteChange();
        });
        // The library may have come or gone since the views first looked.
        lookAgainForLibrary();
    }
    if (m_activationObserverInstalled)
        return;
    m_activationObserverInstalled = true;
    // The cast gives null when the application has no GUI; activation is then not observed.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationDidBecomeActive();
        });
    }
}

// Does nothing until installLibraryObservers has made the watcher, so a refresh may call it at any
// time.
void LibraryRefresh::watchLibrary()
{
    if (m_fileWatcher)
        m_fileWatcher->setDatabasePath(realDatabasePath());
}

void LibraryRefresh::lookAgainForLibrary()
{
    // A library back from out of reach may resolve to another real file.
    watchLibrary();
    emit libraryFilesChanged();
    noteLibraryPresence();
}

void LibraryRefresh::noteLibraryPresence()
{
    const QString path = AppSettings::expandTilde(m_settings.dbPath());
    const bool present = QFileInfo::exists(path);
    // Only an earlier look at the same path that found nothing counts. Absent and then present at
    // one path is a return; the first look, or a switch of the settings to another path, is not.
    const bool cameBack = present && m_presence && m_presence->path == path && !m_presence->present;
    m_presence = Presence{path, present};
    // What was loaded, or failed to load, while it was away is not what is
    // there now, though its files may be just as they were.
    if (cameBack && (m_snapshots.snapshot() || m_lastRefreshError)) {
        // Set before the check because isRefreshDue reads it. If the check can't start a run now,
        // the flag stays up until the next run begins.
        m_libraryCameBack = true;
        checkForExternalChange();
    }
}

void LibraryRefresh::applicationDidBecomeActive()
{
    // This look may already queue a reload when the library is back; the check after it then at
    // most adds a second one, which joins the first.
    lookAgainForLibrary();
    checkForExternalChange();
    if (m_hooks.becameActive)
        m_hooks.becameActive();
}

void LibraryRefresh::checkForExternalChange()
{
    // Nothing is marked as pending here; the check behind onRekordboxQuit looks again later.
    if (m_monitor.refresh())
        return;
    if (m_hooks.isApplyOrUndoRunning() || m_isRefreshingLibrary) {
        // Read by consumePendingCheck when a refresh run ends.
        m_pendingExternalRefreshCheck = true;
        return;
    }
    if (!isRefreshDue())
        return;
    QPointer<LibraryRefresh> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Asked again because an apply or a refresh may have begun between queueing this and
        // running it.
        if (self->m_hooks.isApplyOrUndoRunning() || self->m_isRefreshingLibrary) {
            self->m_pendingExternalRefreshCheck = true;
            return;
        }
        self->reloadLibrary();
    });
}

bool LibraryRefresh::isRefreshDue() const
{
    return m_libraryCameBack || isDatabaseNewerThanWorkingCopy();
}

bool LibraryRefresh::isDatabaseNewerThanWorkingCopy() const
{
    // With no copy loaded there is nothing to be newer than, so the answer is false, not true.
    if (!m_snapshots.snapshot())
        return false;
    const std::optional<QDateTime> generated = m_hooks.snapshotGeneratedAt();
    if (!generated)
        return false;
    // Any difference counts, not just a later time: a database restored from a backup with an
    // older date is still seen as changed.
    if (m_filesAtLastRefresh && libraryFilesNow() != *m_filesAtLastRefresh)
        return true;
    const QString db = realDatabasePath();
    std::optional<QDateTime> latest;
    for (const QString &path : {db, db + QStringLiteral("-wal")}) {
        const std::optional<QDateTime> date = modificationDate(path);
        if (date && (!latest || *date > *latest))
            latest = date;
    }
    // The later of the two dates decides. With the database at 10:00, its -wal at 10:05 and the
    // copy made at 10:03, the answer is true; a copy made at exactly 10:05 gives false.
    return latest && *latest > *generated;
}

QString LibraryRefresh::realDatabasePath() const
{
    // SQLite keeps the -wal beside the real file a link leads to.
    return resolvedPath(AppSettings::expandTilde(m_settings.dbPath()));
}

// Gives one entry per file, in the form device:inode:size:seconds.nanoseconds, and "-;" for a file
// that can't be read. A -wal that appears or goes therefore changes the text as much as a write
// does. The text is only meant to be compared for equality.
QString LibraryRefresh::libraryFilesNow() const
{
    const QString db = realDatabasePath();
    QString seen;
    for (const QString &path : {db, db + QStringLiteral("-wal")}) {
        struct stat info;
        if (::stat(QFile::encodeName(path).constData(), &info) == 0)
            seen += QStringLiteral("%1:%2:%3:%4.%5;")
                        .arg(info.st_dev)
                        .arg(info.st_ino)
                        .arg(info.st_size)
                        .arg(info.st_mtim.tv_sec)
                        .arg(info.st_mtim.tv_nsec);
        else
            seen += QStringLiteral("-;");
    }
    return seen;
}

bool LibraryRefresh::isWorkingCopyFromAnotherDatabase() const
{
    const auto snapshot = m_snapshots.snapshot();
    if (!snapshot)
        return false;
    const QString settingsPath = AppSettings::expandTilde(m_settings.dbPath());
    // Both sides are resolved, so a link and the file it leads to count as the same database.
    if (resolvedPath(settingsPath) == resolvedPath(snapshot->dbPath))
        return false;
    // When the file the settings name is out of reach, the answer is false: a reload could not
    // read it.
    return QFileInfo::exists(settingsPath);
}

// Needs the new snapshot to be loaded already, since it tests the deck's IDs against the store's
// current index.
void LibraryRefresh::reconcileDeckAfterReload()
{
    m_lookups.clearAfterReload();

    const SnapshotStore::TrackIndex &tracks = m_snapshots.tracksByID();
    const auto exists = [&tracks](const QString &id) { return tracks.contains(id); };
    // Works on a copy and keeps the order: a queue of 1, 2, 3 whose track 2 is gone becomes 1, 3.
    // The second argument tells how to get the track ID out of an item.
    const auto kept = [&exists](auto items, auto id) {
        items.removeIf([&](const auto &item) { return !exists(id(item)); });
        return items;
    };
    const auto self = [](const QString &id) { return id; };
    m_deck.setQueueIDs(kept(m_deck.queueIDs(), self));
    m_deck.setDeckIDs(kept(m_deck.deckIDs(), self));
    // The Undo that may bring a held run's removals back is not known yet.
    if (!(m_hooks.isRunHeld && m_hooks.isRunHeld()))
        m_deck.reconcileSessionCompleted(exists, m_settings.lastApplyUndoManifest());
    m_deck.setSwipeEvents(kept(m_deck.swipeEvents(), [](const DeckQueue::SwipeEvent &event) { return event.trackID; }));
    // Comes last, when the queue, the deck and the swipe events name only tracks that still exist.
    m_deck.refillDeck();
}
