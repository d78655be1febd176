// AppState on a generated library with the real bridge: start-up, refresh,
// external changes, a hanging bridge, and the small rules beside them.
#include "AppDefaults.h"
#include "AppState.h"
#include "deck/DeckQueue.h"
#include "deck/LiveFilter.h"
#include "LibraryRefresh.h"
#include "AppViewState.h"
#include "AppSettings.h"
#include "SnapshotStore.h"
#include "health/HealthAction.h"
#include "model/FilterCriterion.h"
#include "DiagnosticsLog.h"
#include "JournalStore.h"
#include "Log.h"
#include "AppStateTestSupport.h"
#include "model/DoneState.h"
#include "model/JournalEntry.h"
#include "apply/ApplyCoordinator.h"
#include "apply/ApplyResult.h"
#include "apply/UndoLastApply.h"
#include "mainwindow/LibraryStatusModel.h"
#include "LibraryFileWatcher.h"
#include "RefreshPacer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set by the build. It is the folder with the bridge executable quarnel, used both for AppState's
// dependencies and for direct runs in exportedTracks.
const QString binDir = QStringLiteral(TAVRIN_BIN_DIR);

using appstatetest::databasePath;
using appstatetest::NoApplications;

// Replaces the content of an existing file. It does not create the parent folder, so that must
// exist; a failed open or a short write gives false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened looks like an empty one. Parsed as JSON it becomes an empty object,
// so the helpers built on this return empty lists rather than an error.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another program that holds a library open in WAL mode as an SQLite
// connection does: a read lock on the shared bytes of the library file, in a
// child process named "holder", until release().
class LibraryHolder
{
public:
    // Returns once the child has reported whether it has the lock. If a pipe, the fork, the open
    // or the lock fails, isHolding() stays false. The lock sits in a child because such locks
    // belong to a process: the bridge then meets a foreign owner with its own name and pid.
    explicit LibraryHolder(const QString &db)
    {
        // Encoded before the fork, since the child must not allocate memory.
        const QByteArray path = QFile::encodeName(db);
        int ready[2];
        int release[2];
        // The pipe "ready" carries one byte from child to parent, "release" carries nothing and
        // works by being closed. O_CLOEXEC keeps programs started later from inheriting its write
        // end, which would keep the child waiting after release().
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls a forked child of a threaded process may make.
            ::close(ready[0]);
            ::close(release[1]);
            ::prctl(PR_SET_NAME, "holder");
            const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
            struct flock lock {};
            // A shared lock, as a reader takes it: other readers get through, a writer that needs
            // these bytes for itself does not.
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            // The range is the 510 bytes from 1073741826 to 1073742335. It may lie beyond the end
            // of the file; a lock does not need bytes to exist there.
            lock.l_start = 0x40000002;
            lock.l_len = 510;
            // F_SETLK does not wait: if the range is taken it fails at once and the child reports
            // 0.
            const char held = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 1 : 0;
            (void)!::write(ready[1], &held, 1);
            char byte = 0;
            // Blocks until the parent's write end is closed, then read returns 0 and the child
            // exits, which drops the lock. The same happens if the parent dies, so no holder is
            // left behind.
            while (::read(release[0], &byte, 1) > 0) {}
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char held = 0;
        // The parent has closed its copy of the write end by now, so a child that dies before
        // reporting gives end of file here and not an endless wait.
        m_held = m_pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
        ::close(ready[0]);
        m_release = release[1];
    }
    ~LibraryHolder() { release(); }
    [[nodiscard]] bool isHolding() const { return m_held; }
    [[nodiscard]] pid_t pid() const { return m_pid; }
    // Can be called repeatedly: the descriptor is set to -1 on the first call, so the destructor
    // does nothing after an explicit release. Waiting for the child guarantees that the lock is
    // gone on return.
    void release()
    {
        if (m_release < 0)
            return;
        ::close(std::exchange(m_release, -1));
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }

private:
    pid_t m_pid = -1;
    // The write end that keeps the child alive; -1 when there is nothing to release.
    int m_release = -1;
    bool m_held = false;
};

// The library at `db` as the bridge exports it, by track id.
QHash<QString, QJsonObject> exportedTracks(const QString &db, const QString &out)
{
    // Runs the bridge as a separate process without AppState, so the tests see what is in the
    // library and not what the program believes. A timeout after 120 s or an exit code other than
    // 0 gives an empty hash; a rating looked up in it reads as 0 and fails the comparison.
    QProcess bridge;
    bridge.start(binDir + QStringLiteral("/quarnel"),
                 {QStringLiteral("snapshot"), QStringLiteral("--db"), db, QStringLiteral("--out"), out});
    if (!bridge.waitForFinished(120000) || bridge.exitCode() != 0)
        return {};
    QHash<QString, QJsonObject> tracks;
    for (const QJsonValue &track :
         QJsonDocument::fromJson(readFile(out)).object().value(QStringLiteral("tracks")).toArray())
        tracks.insert(track[QStringLiteral("id")].toString(), track.toObject());
    return tracks;
}

// A stand-in bridge executable: a shell script in its own folder.
QString makeFakeBridge(const QTemporaryDir &dir, const QByteArray &script)
{
    // The script gets the real bridge's name, because the client is given only the folder. The
    // folder belongs to the caller's QTemporaryDir, which has to outlive the fixture that uses it.
    const QString path = dir.filePath(QStringLiteral("quarnel"));
    writeFile(path, "#!/bin/sh\n" + script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir.path();
}

} // namespace

// Tests that need an AppState build their own home with its own data folder, while the demo
// library from initTestCase is shared. The usual order is fixture, then files in the data folder,
// then start-up or load, since AppState has to find those files when it reads them.
class TestAppState : public QObject
{
    Q_OBJECT

    std::unique_ptr<testhome::Home> makeFixture(std::optional<BridgeClient::Options> bridge = std::nullopt)
    {
        // The bridge options are filled in before make(), which gets the finished dependencies.
        // Without an argument they stay as dependencies() set them.
        auto fixture = std::make_unique<testhome::Home>();
        AppState::Dependencies deps = fixture->dependencies(binDir);
        if (bridge)
            deps.bridgeOptions = bridge;
        fixture->make(deps);
        return fixture;
    }

    // A working copy exported by the bridge, its generation time moved back so
    // that the database counts as newer.
    void prepareOldWorkingCopy(const QString &dataFolder)
    {
        const QString out = dataFolder + QStringLiteral("/snapshot.json");
        // A failed QVERIFY in a helper returns from the helper only; the calling test is marked as
        // failed but runs on.
        QVERIFY(appstatetest::exportWorkingCopy(out));
        QJsonObject json = QJsonDocument::fromJson(readFile(out)).object();
        // Replaces the time the bridge wrote. Tests also use the 2020 date as a mark: if the
        // loaded copy still has it, no refresh has replaced that copy.
        json.insert(QStringLiteral("generatedAt"), QStringLiteral("2020-01-01T00:00:00Z"));
        QVERIFY(writeFile(out, QJsonDocument(json).toJson(QJsonDocument::Compact)));
    }

    // Returns the ids in the order of the file, or an empty list if there is no readable working
    // copy.
    QStringList trackIDs(const QString &dataFolder)
    {
        const QJsonObject json =
            QJsonDocument::fromJson(readFile(dataFolder + QStringLiteral("/snapshot.json"))).object();
        QStringList ids;
        for (const QJsonValue &track : json.value(QStringLiteral("tracks")).toArray())
            ids << track.toObject().value(QStringLiteral("id")).toString();
        return ids;
    }

    // Start-up runs asynchronously, so the helper waits twice: first for start-up itself, then for
    // the refresh that follows it.
    void startAndWait(AppState &state)
    {
        state.bootstrapLibrary();
        QTRY_VERIFY_WITH_TIMEOUT(state.isStarted(), 30000);
        // The launch refresh is posted to the event loop when start-up ends;
        // let it begin before waiting for it to finish.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // There is no task before the refresh begins either. Without the two calls above, this
        // wait could end at once and the test would look at the state before the refresh.
        QTRY_VERIFY_WITH_TIMEOUT(!state.libraryRefresh()->hasRefreshTask(), 60000);
    }

private slots:
    // Runs once before the other tests. If it fails, QTest does not run them, so they can count on
    // the demo library.
    void initTestCase()
    {
        QVERIFY(appstatetest::makeDemoLibrary());
        QVERIFY(QFileInfo::exists(databasePath()));
    }

    void startUpLocatesRefreshesAndRestores()
    {
        auto fixture = makeFixture();
        prepareOldWorkingCopy(fixture->data());
        const QStringList ids = trackIDs(fixture->data());
        // Track 0 is marked as done and track 1 gets a journal entry below, so the list must be
        // long enough for both.
        QVERIFY(ids.size() >= 3);

        JournalEntry entry;
        entry.id = QUuid::createUuid();
        entry.ts = QStringLiteral("2026-01-01T00:00:00Z");
        entry.trackID = ids.at(1);
        entry.op = JournalOp::setRating;
        entry.value = QStringLiteral("4");
        entry.prev = QStringLiteral("0");
        // The journal holds one entry per line, hence the newline after the encoded entry.
        QVERIFY(writeFile(fixture->data() + QStringLiteral("/journal.jsonl"),
                          JournalStore::encodeLine(entry).toUtf8() + '\n'));
        DoneState done;
        done.done.insert(ids.at(0), QStringLiteral("2026-01-01T00:00:00Z"));
        QVERIFY(writeFile(fixture->data() + QStringLiteral("/done.json"), QJsonDocument(done.toJson()).toJson()));

        AppState &state = *fixture->state;
        // A path that does not exist and is not marked as manual: start-up has to locate the demo
        // library and put its path in place of this one.
        state.settings()->setDbPath(QStringLiteral("/nowhere/master.db"));
        // The demo library was made without audio files.
        state.settings()->setShowMissingFileTracks(true);
        startAndWait(state);

        QVERIFY(state.locatedLibrary().has_value());
        QCOMPARE(state.settings()->dbPath(), databasePath());
        // Start-up may begin exactly one refresh. The counter would show a second one even if it
        // had already finished.
        QCOMPARE(state.libraryRefresh()->refreshTaskGeneration(), 1);
        QVERIFY(!state.libraryRefresh()->lastRefreshError());
        QVERIFY(state.hasWorkingCopy());
        QVERIFY(state.snapshotStore()->snapshot()->generatedAt != QStringLiteral("2020-01-01T00:00:00Z"));
        // The refresh exports the same library again, so the number of tracks must match the
        // prepared copy.
        QCOMPARE(state.snapshotStore()->trackCount(), ids.size());
        QCOMPARE(state.journal()->entries().size(), 1);
        QCOMPARE(state.journal()->entries().first().id, entry.id);
        // The id from done.json counts as completed and is therefore kept out of the queue.
        QCOMPARE(state.deckQueue()->sessionCompletedIDs(), QSet<QString>{ids.at(0)});
        QVERIFY(!state.deckQueue()->queueIDs().contains(ids.at(0)));
        QCOMPARE(state.deckQueue()->deckIDs().size(), AppState::deckSize);
        // The entry restored from the journal file is enough to make undo available.
        QVERIFY(state.canUndo());
        QVERIFY(!state.libraryRefresh()->isDatabaseNewerThanWorkingCopy());
        QCOMPARE(int(state.bridgeReadiness().kind), int(AppState::BridgeReadiness::Kind::ready));
    }

    void touchedDatabaseRefreshesOnceOnActivation()
    {
        auto fixture = makeFixture();
        prepareOldWorkingCopy(fixture->data());
        AppState &state = *fixture->state;
        startAndWait(state);
        const int generation = state.libraryRefresh()->refreshTaskGeneration();

        // Nothing has changed since start-up, so this activation must not begin a refresh. The
        // events are processed so that a wrongly posted one would get its chance to start and
        // raise the counter.
        state.libraryRefresh()->applicationDidBecomeActive();
        QCoreApplication::processEvents();
        QCOMPARE(state.libraryRefresh()->refreshTaskGeneration(), generation);

        QFile db(databasePath());
        // Changing the time needs an open file. ReadWrite without Truncate leaves the content as
        // it is.
        QVERIFY(db.open(QIODevice::ReadWrite));
        // One second after the working copy's time makes the database count as newer, although its
        // content is the same.
        QVERIFY(db.setFileTime(state.snapshotGeneratedAt()->addSecs(1), QFileDevice::FileModificationTime));
        db.close();
        QVERIFY(state.libraryRefresh()->isDatabaseNewerThanWorkingCopy());

        state.libraryRefresh()->applicationDidBecomeActive();
        QTRY_COMPARE_WITH_TIMEOUT(state.libraryRefresh()->refreshTaskGeneration(), generation + 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!state.libraryRefresh()->hasRefreshTask(), 60000);
        QVERIFY(!state.libraryRefresh()->lastRefreshError());

        // The file still has the time set above. The refresh has dealt with it, so another
        // activation must leave the counter alone.
        state.libraryRefresh()->applicationDidBecomeActive();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(state.libraryRefresh()->refreshTaskGeneration(), generation + 1);
    }

    // Another program holds the encrypted library open, its last commits in
    // the -wal alone (rekordbox's own state while it runs): the start reads
    // the library through the -wal, a change of the -wal alone while the
    // window is open is read again, and an apply writes nothing while the
    // program holds the library, says who holds it and keeps the change
    // pending, then goes through once it is gone, both changes in the library.
    void libraryHeldOpenByAnotherProgram()
    {
        // The test data is copied and only the copies are opened, so the originals stay as they
        // are for the next run.
        const QString source = QStringLiteral(TAVRIN_TESTDATA_DIR "/wal-writer/live-committed/master.db");
        QVERIFY(QFileInfo::exists(source + QStringLiteral("-wal")));
        auto fixture = makeFixture();
        const QString held = fixture->folder.filePath(QStringLiteral("Pioneer/rekordbox/master.db"));
        const QString alone = fixture->folder.filePath(QStringLiteral("alone/master.db"));
        QVERIFY(QDir().mkpath(QFileInfo(held).absolutePath()) && QDir().mkpath(QFileInfo(alone).absolutePath()));
        // SQLite finds the side files by the library's name plus ending, so the three must be
        // copied under the same base name.
        for (const QString &side : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QVERIFY(QFile::copy(source + side, held + side));
        // This copy lacks the -wal and so shows the library before the last commits: the track has
        // rating 1 here and rating 4 when read together with the -wal.
        QVERIFY(QFile::copy(source, alone));
        // The working copy from before the program's commits: the library file alone.
        const QString snapshot = fixture->data() + QStringLiteral("/snapshot.json");
        const QString committed = QStringLiteral("1364469596");
        QCOMPARE(exportedTracks(alone, snapshot).value(committed).value(QStringLiteral("rating")).toInt(), 1);
        QJsonObject old = QJsonDocument::fromJson(readFile(snapshot)).object();
        // The export was made from the lone copy and names that as its library. It has to name the
        // held one, or the working copy would belong to a different library.
        old.insert(QStringLiteral("dbPath"), held);
        old.insert(QStringLiteral("generatedAt"), QStringLiteral("2020-01-01T00:00:00Z"));
        QVERIFY(writeFile(snapshot, QJsonDocument(old).toJson(QJsonDocument::Compact)));
        // Kept to show later that the refused apply changed no byte. The -shm is left out, because
        // SQLite updates it even for readers.
        const QByteArray libraryBytes = readFile(held) + readFile(held + QStringLiteral("-wal"));

        // Taken before start-up, so the first read already happens while the other program holds
        // the library.
        LibraryHolder holder(held);
        QVERIFY(holder.isHolding());
        AppState &state = *fixture->state;
        state.settings()->setDbPath(held);
        // Marked as manual so that locating keeps this path; otherwise start-up would switch to
        // the demo library.
        state.settings()->setDbPathIsManual(true);
        state.settings()->setShowMissingFileTracks(true);
        LibraryStatusModel status;
        status.setAppState(&state);
        startAndWait(state);
        QVERIFY2(!state.libraryRefresh()->lastRefreshError(),
                 qPrintable(state.libraryRefresh()->lastRefreshErrorText()));
        QVERIFY(!status.showsRefreshError());
        // The popover tells when the window read the library, never later.
        const std::optional<QDateTime> read = state.libraryRefresh()->lastReadAt();
        // The working copy's time is rounded up to a full second, so the moment of reading may not
        // lie after it.
        QVERIFY(read && *read <= QDateTime::currentDateTimeUtc() && *read <= *state.snapshotGeneratedAt());
        // Fixes the model's clock at six seconds after the read, so the text below does not depend
        // on how long the test takes.
        status.now = [read] { return read->addSecs(6); };
        QVERIFY2(status.databaseRowText().endsWith(QStringLiteral(" \u00b7 updated 6 seconds ago")),
                 qPrintable(status.databaseRowText()));
        QCOMPARE(state.libraryRefresh()->refreshTaskGeneration(), 1);
        // Rating 4 proves that the -wal was read. With the library file alone it would be 1, as in
        // the old working copy.
        QCOMPARE(state.snapshotStore()->track(committed)->rating, 4);

        // The program commits again while the window is open: only the -wal
        // changes, within the second the working copy's time was rounded up
        // to, so its time is no later than the working copy's.
        LibraryFileWatcher *watcher = state.libraryRefresh()->fileWatcher();
        QVERIFY(watcher);
        watcher->setBatchDelay(std::chrono::milliseconds(10));
        // Read at once, not a gap after the start's load.
        state.libraryRefresh()->pacer()->setTimings({.quiet = std::chrono::milliseconds(10),
                                                     .longestWait = std::chrono::milliseconds(10),
                                                     .shortestGap = std::chrono::milliseconds(10),
                                                     .costMultiple = 0});
        QFile wal(held + QStringLiteral("-wal"));
        QVERIFY(wal.open(QIODevice::ReadWrite));
        // The time is set equal to the working copy's, so a plain "is it later" comparison would
        // miss the change. The file watcher has to bring about refresh number 2.
        QVERIFY(wal.setFileTime(*state.snapshotGeneratedAt(), QFileDevice::FileModificationTime));
        wal.close();
        QTRY_COMPARE_WITH_TIMEOUT(state.libraryRefresh()->refreshTaskGeneration(), 2, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!state.libraryRefresh()->hasRefreshTask(), 60000);
        QVERIFY(!state.libraryRefresh()->lastRefreshError());

        // An apply while the program holds the library.
        const QString rated = QStringLiteral("2980070155");
        JournalEntry entry;
        entry.id = QUuid::createUuid();
        entry.ts = QStringLiteral("2026-01-01T00:00:00Z");
        entry.trackID = rated;
        entry.op = JournalOp::setRating;
        entry.value = QStringLiteral("2");
        // The previous rating comes from the copy just refreshed, so the entry matches what the
        // library holds at this moment.
        entry.prev = QString::number(state.snapshotStore()->track(rated)->rating);
        QVERIFY(state.journal()->append(entry));
        // Starts an apply and keeps the event loop running until the callback delivers the result.
        // An empty optional means no answer came within 120 s, which is different from an answer
        // that reports an error.
        const auto apply = [&state] {
            std::optional<ApplyResult> result;
            state.applyCoordinator()->startApply(false, false, [&result](const ApplyResult &r) { result = r; });
            (void)QTest::qWaitFor([&result] { return result.has_value(); }, 120000);
            return result;
        };
        const std::optional<ApplyResult> refused = apply();
        // Two levels: the outer check says that an answer came, the inner one that this answer is
        // a refusal.
        QVERIFY(refused && !refused->has_value());
        const QString said = refused->error().message;
        // The name and pid are those of the child process, so the message must have found the
        // actual owner of the lock.
        QVERIFY2(said.startsWith(QStringLiteral("holder (pid %1) has the library \"").arg(holder.pid())),
                 qPrintable(said));
        QVERIFY(said.endsWith(QStringLiteral("Quit holder, then try again.")));
        // The refusal keeps the entry in the journal and counts it as pending, so the same change
        // can be applied again without entering it anew.
        QCOMPARE(state.journal()->entries().size(), 1);
        QCOMPARE(state.applyCoordinator()->pendingEntryCount(), 1);
        QVERIFY(readFile(held) + readFile(held + QStringLiteral("-wal")) == libraryBytes);
        // Nothing was applied, so there must be no undo information offering to take it back.
        QVERIFY(!state.undoLastApplyRunner()->lastApplyUndoInfo());

        // The program is gone: the same apply goes through, its change kept beside ours.
        holder.release();
        // release() has waited for the child to end, so this attempt does not race with a lock
        // that is about to go.
        const std::optional<ApplyResult> applied = apply();
        QVERIFY(applied);
        QVERIFY2(applied->has_value(), applied->has_value() ? "" : qPrintable(applied->error().message));
        QVERIFY(state.journal()->entries().isEmpty());
        // Read from the library by a new export, into a file apart from the working copy.
        const auto tracks = exportedTracks(held, fixture->folder.filePath(QStringLiteral("check.json")));
        // 4 is the other program's commit from the -wal, 2 is our change. A 1 for the first track
        // would mean that the apply had lost that commit.
        QCOMPARE(tracks.value(committed).value(QStringLiteral("rating")).toInt(), 4);
        QCOMPARE(tracks.value(rated).value(QStringLiteral("rating")).toInt(), 2);
    }

    void hangingBridgeLeavesThePreviousWorkingCopy()
    {
        QTemporaryDir bridgeDir;
        BridgeClient::Options options;
        // With exec the shell becomes the sleep, so ending the bridge process ends the sleep too
        // and leaves no child holding its output open.
        options.executableDir = makeFakeBridge(bridgeDir, "exec sleep 30\n");
        // Shortens the client's second to one millisecond. The limit of 600 s is then over after
        // about 600 ms, well before the sleep of 30 real seconds ends, while the message still
        // names 600 s.
        options.second = std::chrono::milliseconds(1);
        options.killGrace = std::chrono::milliseconds(50);
        options.drainGrace = std::chrono::milliseconds(50);
        auto fixture = makeFixture(options);
        prepareOldWorkingCopy(fixture->data());
        AppState &state = *fixture->state;
        // Emptied so that the LOCATE_FAILED line found below stems from this start.
        Log::clearRecent();

        startAndWait(state);

        QVERIFY(state.hasWorkingCopy());
        // The 2020 date shows that the prepared copy is still the one in use, and the queue is
        // filled from it.
        QCOMPARE(state.snapshotStore()->snapshot()->generatedAt, QStringLiteral("2020-01-01T00:00:00Z"));
        QVERIFY(!state.deckQueue()->queueIDs().isEmpty());
        // The failed refresh is counted once and is not tried again on its own.
        QCOMPARE(state.libraryRefresh()->refreshTaskGeneration(), 1);
        QVERIFY(state.libraryRefresh()->lastRefreshError().has_value());
        QVERIFY2(state.libraryRefresh()->lastRefreshError()->contains(QStringLiteral("didn't respond within 600 s")),
                 qPrintable(*state.libraryRefresh()->lastRefreshError()));

        // With this bridge, locating the library fails as well as the export. Start-up has to get
        // past both, and each must leave its trace: a log line for the first, a diagnostics event
        // for the second.
        bool locateFailed = false;
        for (const Log::Entry &line : Log::recentEntries())
            locateFailed |=
                line.category == QStringLiteral("library") && line.message.startsWith(QStringLiteral("LOCATE_FAILED"));
        QVERIFY(locateFailed);
        // Flushed first so that the events recorded during the start are there to read.
        DiagnosticsLog::shared().flush();
        bool recorded = false;
        for (const DiagnosticsEvent &event : DiagnosticsLog::shared().recentEvents()) {
            if (event.category == DiagnosticsCategory::snapshot && event.name == QStringLiteral("failed"))
                recorded |= event.data.value(QStringLiteral("kind")) == QStringLiteral("timeout600s");
        }
        QVERIFY(recorded);
    }

    void bridgeReportingOkWithoutAFileIsAFailure()
    {
        QTemporaryDir bridgeDir;
        BridgeClient::Options options;
        // Answers with success but writes no file, so the client's caller must not rely on the
        // answer alone.
        options.executableDir = makeFakeBridge(bridgeDir, "echo '{\"ok\":true}'\n");
        auto fixture = makeFixture(options);
        prepareOldWorkingCopy(fixture->data());
        AppState &state = *fixture->state;
        // Loads the old copy into memory first; the checks at the end need something that could be
        // lost.
        state.snapshotStore()->load();
        QTRY_VERIFY(state.hasWorkingCopy());
        // Removed so that the leftover file cannot pass for the result of the coming export.
        QFile::remove(state.snapshotStore()->fileURL());

        std::optional<LibraryRefresh::Result> result;
        state.libraryRefresh()->reloadLibrary([&](const LibraryRefresh::Result &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 30000);
        QVERIFY(!result->has_value());
        // The callback and the stored error carry the same text, so the caller and the window tell
        // the user the same thing.
        QCOMPARE(state.libraryRefresh()->lastRefreshErrorText(), result->error().text);
        QVERIFY(!state.libraryRefresh()->isRefreshingLibrary());
        QVERIFY(state.hasWorkingCopy());
    }

    void concurrentReloadsShareOneRun()
    {
        auto fixture = makeFixture();
        prepareOldWorkingCopy(fixture->data());
        AppState &state = *fixture->state;
        // Counts successful answers only: has_value() adds 1 for a success and 0 for a failure, so
        // reaching 2 means both callers were served.
        int answers = 0;
        state.libraryRefresh()->reloadLibrary([&](const LibraryRefresh::Result &r) { answers += r.has_value(); });
        state.libraryRefresh()->reloadLibrary([&](const LibraryRefresh::Result &r) { answers += r.has_value(); });
        QTRY_COMPARE_WITH_TIMEOUT(answers, 2, 60000);
        // The second call came while the first was running and joined it, so the counter stands at
        // 1 although two callers were answered.
        QCOMPARE(state.libraryRefresh()->refreshTaskGeneration(), 1);
        QVERIFY(!state.libraryRefresh()->hasRefreshTask());
        QVERIFY(state.hasWorkingCopy());
    }

    void locateKeepsAManualPathUnlessForced()
    {
        auto fixture = makeFixture();
        AppState &state = *fixture->state;
        const QString manual = QStringLiteral("/elsewhere/master.db");
        state.settings()->setDbPath(manual);
        state.settings()->setDbPathIsManual(true);

        bool answered = false;
        // Set only by a successful report. Locating does find the demo library here, but without
        // force it must leave the manual path alone.
        state.locateLibrary(false, [&](const auto &report) { answered = report.has_value(); });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
        QCOMPARE(state.settings()->dbPath(), manual);
        QVERIFY(state.settings()->dbPathIsManual());

        answered = false;
        // Forced, the found path replaces the manual one and the manual flag is cleared, so later
        // runs are free to follow the library again.
        state.locateLibrary(true, [&](const auto &report) { answered = report.has_value(); });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
        QCOMPARE(state.settings()->dbPath(), databasePath());
        QVERIFY(!state.settings()->dbPathIsManual());
    }

    void healthReportIsComputedOncePerStamp()
    {
        auto fixture = makeFixture();
        prepareOldWorkingCopy(fixture->data());
        AppState &state = *fixture->state;
        state.snapshotStore()->load();
        QTRY_VERIFY(state.hasWorkingCopy());
        // A loaded working copy without any report counts as stale, which is what lets the first
        // refresh compute one.
        QVERIFY(state.isHealthReportStale());

        QSignalSpy computed(&state, &AppState::healthComputedForChanged);
        state.refreshHealthReport();
        QTRY_VERIFY_WITH_TIMEOUT(state.healthReport().has_value(), 30000);
        QCOMPARE(state.healthComputedFor(), std::optional<QString>(state.healthReportStamp()));
        QVERIFY(!state.isHealthReportStale());
        // The stamp has not changed, so this call must return without starting work. The spy still
        // shows the single change from the first computation.
        state.refreshHealthReport();
        QVERIFY(!state.isHealthComputing());
        QCOMPARE(computed.count(), 1);
        QVERIFY(state.healthReportStamp().endsWith(QStringLiteral("|0|tags")));
    }

    void removedTrackCount_data()
    {
        QTest::addColumn<QByteArray>("json"); // empty: no key
        QTest::addColumn<int>("expected");
        QTest::newRow("no key") << QByteArray() << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
        // In the object form the count is the length of the array under DjmdContent, whatever the
        // case of the key. Other tables do not count: 3 here, not 4.
        QTest::newRow("object") << QByteArray(R"({"DjmdContent":[1,2,3],"DjmdCue":[4]})") << 3;
        QTest::newRow("object other case") << QByteArray(R"({"djmdcontent":["a","b","c"]})") << 3;
        QTest::newRow("object not array") << QByteArray(R"({"DjmdContent":{"a":1}})") << 0;
        // In the array form the entries for that table add up: two ids, plus one single id, plus
        // nothing for DjmdCue gives 3.
        QTest::newRow("array") << QByteArray(
            R"([{"table":"DjmdContent","ids":["1","2"]},{"table":"djmdContent","id":"3"},{"table":"DjmdCue","ids":["9"]}])")
                               << 3;
        // An "ids" that is not an array is passed over, and the mere presence of "id" counts as
        // one track, even if it is null.
        QTest::newRow("ids string with id") << QByteArray(R"([{"table":"DjmdContent","ids":"x","id":null}])") << 1;
        QTest::newRow("ids string alone") << QByteArray(R"([{"table":"DjmdContent","ids":"x"}])") << 0;
        // An "ids" array takes precedence over "id" even when it is empty, so the result is 0 and
        // not 1.
        QTest::newRow("empty ids with id") << QByteArray(R"([{"table":"DjmdContent","ids":[],"id":"1"}])") << 0;
        // One element that is not an object voids the whole list: the valid entry before it would
        // give 1, the result is 0.
        QTest::newRow("string among objects") << QByteArray(R"([{"table":"DjmdContent","id":"1"},"x"])") << 0;
        QTest::newRow("number") << QByteArray("3") << 0;
    }

    void removedTrackCount()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, expected);
        // Stays empty for the row without a key, which is a different input from a JSON null.
        std::optional<QJsonValue> value;
        // Wrapped in an array because a JSON document has an object or array at its top; a bare
        // null or 3 could not be parsed alone.
        if (!json.isEmpty())
            value = QJsonDocument::fromJson("[" + json + "]").array().at(0);
        QCOMPARE(AppState::removedTrackCount(value), expected);
    }

    // A folder is removed only if it lies directly in the undo folder and is not the one the
    // journal path points into. The rows that expect false each break one of these conditions.
    void removeUndoFolder_data()
    {
        QTest::addColumn<QString>("manifestFolder"); // relative to the data folder
        QTest::addColumn<QString>("journalFolder");
        QTest::addColumn<bool>("removed");
        QTest::newRow("another run") << "undo/run-a"
                                     << "undo/run-b" << true;
        QTest::newRow("undo root itself") << "undo"
                                          << "undo/run-b" << false;
        QTest::newRow("the plan's own folder") << "undo/run-a"
                                               << "undo/run-a" << false;
        QTest::newRow("outside undo") << "elsewhere"
                                      << "undo/run-b" << false;
        QTest::newRow("nested deeper") << "undo/run-a/inner"
                                       << "undo/run-b" << false;
        // Compared as plain text this path begins with the undo folder, yet it leads out of it. It
        // has to be resolved before the decision.
        QTest::newRow("escapes with dots") << "undo/../elsewhere"
                                           << "undo/run-b" << false;
    }

    void removeUndoFolder()
    {
        QFETCH(QString, manifestFolder);
        QFETCH(QString, journalFolder);
        QFETCH(bool, removed);
        auto fixture = makeFixture();
        const QDir data(fixture->data());
        for (const QString &folder :
             {QStringLiteral("undo/run-a/inner"), QStringLiteral("undo/run-b"), QStringLiteral("elsewhere")})
            QVERIFY(data.mkpath(folder));
        // The cleaned path is used to write and to check the folder, while the call below gets the
        // path as the row spells it, dots included.
        const QString manifestDir = QDir::cleanPath(data.filePath(manifestFolder));
        QVERIFY(writeFile(manifestDir + QStringLiteral("/undo-plan.json"), "{}"));
        fixture->state->removeUndoFolder(data.filePath(manifestFolder) + QStringLiteral("/undo-plan.json"),
                                         data.filePath(journalFolder) + QStringLiteral("/journal.jsonl"));
        QCOMPARE(!QFileInfo::exists(manifestDir), removed);
        // The undo folder itself must survive in each row, also when the plan lies directly in it.
        QVERIFY(QFileInfo::exists(data.filePath(QStringLiteral("undo"))));
    }

    void sweepKeepsReferencedStagedFiles()
    {
        auto fixture = makeFixture();
        AppState &state = *fixture->state;
        const QDir staging(fixture->data() + QStringLiteral("/enrich-staging"));
        // Creates the staging folder along with the subfolder.
        QVERIFY(staging.mkpath(QStringLiteral("sub")));
        const QString kept = staging.filePath(QStringLiteral("1-kept.png"));
        const QString dropped = staging.filePath(QStringLiteral("2-dropped.png"));
        const QString nested = staging.filePath(QStringLiteral("sub/3.png"));
        for (const QString &path : {kept, dropped, nested})
            QVERIFY(writeFile(path, "x"));
        JournalEntry entry;
        entry.id = QUuid::createUuid();
        entry.trackID = QStringLiteral("1");
        entry.op = JournalOp::setArtwork;
        // The entry's value is the path of the staged picture. This reference is what protects the
        // file from the sweep.
        entry.value = kept;
        QVERIFY(writeFile(fixture->data() + QStringLiteral("/journal.jsonl"),
                          JournalStore::encodeLine(entry).toUtf8() + '\n'));
        // Loaded before the sweep, since an empty journal would make the referenced file look
        // abandoned.
        state.journal()->load();

        state.sweepEnrichStaging();
        QVERIFY(QFileInfo::exists(kept));
        QVERIFY(!QFileInfo::exists(dropped));
        // The sweep stays at the top level of the staging folder and does not touch files in
        // subfolders, referenced or not.
        QVERIFY(QFileInfo::exists(nested));

        const int version = state.artworkVersion();
        // Dropping the entry removes the last reference, so its staged file is deleted at once,
        // without a sweep, and the artwork version goes up by one.
        QVERIFY(state.journal()->remove({entry.id}));
        QVERIFY(!QFileInfo::exists(kept));
        QCOMPARE(state.artworkVersion(), version + 1);
    }

    void panelFlagsAndModalSheet()
    {
        auto fixture = makeFixture();
        AppState &state = *fixture->state;
        QSignalSpy modal(state.viewState(), &AppViewState::isShowingModalSheetChanged);
        QSignalSpy tagManager(state.viewState(), &AppViewState::showTagManagerChanged);
        // Set twice to the same value on purpose: the second call changes nothing and must not
        // send another signal.
        state.viewState()->setShowTagManager(true);
        state.viewState()->setShowTagManager(true);
        QCOMPARE(tagManager.count(), 1);
        QVERIFY(state.viewState()->isShowingModalSheet());
        // Refused because the tag manager is open: a second modal sheet must not come up over the
        // first.
        state.openOnboardingWizard(OnboardingStep::tags);
        QVERIFY(!state.viewState()->showOnboardingWizard());
        state.viewState()->setShowTagManager(false);
        QVERIFY(!state.viewState()->isShowingModalSheet());
        // One change for opening and one for closing. The refused wizard in between must not have
        // caused any.
        QCOMPARE(modal.count(), 2);

        // The hint alone moves the filter revision to 1, although no filter has been set by hand
        // before.
        state.performHealthAction(HealthAction::hint(HealthHint::analyzeInRekordbox));
        QCOMPARE(state.liveFilter()->filterRevision(), 1);
        state.viewState()->setShowLibraryHealth(true);
        // The action closes the health panel and leaves the given criterion as the only live
        // filter.
        state.performHealthAction(HealthAction::deckFilter(FilterCriterion::duplicates()));
        QVERIFY(!state.viewState()->showLibraryHealth());
        QCOMPARE(state.liveFilter()->liveFilterCriteria(), QList<FilterCriterion>{FilterCriterion::duplicates()});
        state.performHealthAction(HealthAction::openTagManager());
        // Waited for rather than checked at once, since the tag manager may open only after the
        // event loop has run.
        QTRY_VERIFY(state.viewState()->showTagManager());
    }
};

QTEST_MAIN(TestAppState)
#include "tst_appstate.moc"
