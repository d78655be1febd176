/*
 * Drives the apply coordinator from start to report against a shell script that plays the bridge,
 * and checks what is left behind on disk, in the settings and in the diagnostics log. A test
 * usually writes the script, appends entries to the Change List, calls run() and compares the
 * result, the store, the run's undo folder and the last-apply record. Other tests begin after a
 * run was cut short and have the coordinator settle or adopt its leftovers. The clock is fixed, so
 * the run folder has a known name, 2025-03-01T14-05-09Z. The diagnostics log is shared by the
 * whole process, which is why events are read from a mark set before the test.
 */
#include "apply/ApplyCoordinator.h"
#include "apply/ApplyRecordFile.h"
#include "apply/LastApplyUndoInfo.h"
#include "apply/UndoLastApply.h"
#include "core/AppDefaults.h"
#include "core/AppSettings.h"
#include "core/PlatformTerms.h"
#include "diagnostics/DiagnosticsLog.h"
#include "review/ReviewCopy.h"
#include "stores/JournalStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Not opened by these tests. It is handed to the script as an argument and compared again in the
// recorded command line.
const QString dbPath = QStringLiteral("/music/rekordbox/master.db");

// The application core as the apply sees it, with every call counted.
class FakeHost : public ApplyHost
{
public:
    FakeHost(const QString &root)
        : data(root + QStringLiteral("/data")), bridgeDir(root + QStringLiteral("/bridge")),
          appDir(root + QStringLiteral("/app")), defaults(root + QStringLiteral("/defaults.conf"))
    {
        // The store loads from the data folder, so that must exist first. The folder for the
        // application stays empty in these tests, while the script goes into the bridge folder.
        QDir().mkpath(data);
        QDir().mkpath(bridgeDir);
        QDir().mkpath(appDir);
        settings_ = std::make_unique<AppSettings>(&defaults);
        store = std::make_unique<JournalStore>(data);
        store->load();
    }

    JournalStore &journal() override { return *store; }
    AppSettings &settings() override { return *settings_; }
    BridgeClient makeBridgeClient() const override
    {
        BridgeClient client;
        client.bridgeDir = bridgeDir;
        client.dbPath = dbPath;
        client.options.executableDir = appDir;
        return client;
    }
    QString dataFolder() const override { return data; }
    bool isRefreshingLibrary() const override { return refreshing; }
    bool checkRekordboxTooOld() override { return tooOld; }
    bool isRekordboxRunningNow() override
    {
        // The polls are counted because a real apply is expected to ask more than once: realApply
        // wants exactly two, so a poll dropped from the run shows up there.
        ++rekordboxPolls;
        return rekordboxRunning;
    }
    std::optional<QString> trackLocation(const QString &trackID) const override
    {
        if (!locations.contains(trackID))
            return std::nullopt;
        return locations.value(trackID);
    }
    QList<FilterCriterion> liveFilterCriteria() const override { return filters; }
    void setLiveFilterCriteria(const QList<FilterCriterion> &criteria) override
    {
        filters = criteria;
        ++filterSets;
    }
    void reloadLibraryAfterCurrentRefresh(std::function<void(const std::optional<QString> &)> done) override
    {
        ++reloads;
        // The callback runs before this function returns, so the coordinator's steps after a
        // reload follow within the same call. A text in `reloadFailure` makes the reload fail
        // after the apply itself has already succeeded.
        done(reloadFailure);
    }
    void clearCachesAfterLibraryChange() override { ++cacheClears; }
    void clearUndoInfoCache() override { ++undoCacheClears; }
    void recordUsage(TelemetryEvent event, qint64 count) override { usage << std::pair{event, count}; }

    QString data, bridgeDir, appDir;
    AppDefaults defaults;
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<JournalStore> store;
    bool refreshing = false, tooOld = false, rekordboxRunning = false;
    int rekordboxPolls = 0, reloads = 0, cacheClears = 0, undoCacheClears = 0, filterSets = 0;
    QHash<QString, QString> locations;
    QList<FilterCriterion> filters;
    std::optional<QString> reloadFailure;
    QList<std::pair<TelemetryEvent, qint64>> usage;
};

JournalEntry makeEntry(JournalOp op, const QString &trackID, const QString &value = QStringLiteral("1"),
                       std::optional<QString> tagID = std::nullopt)
{
    JournalEntry e;
    // A fresh id per entry is what tells entries apart, as the time is the same for all of them.
    // Plans and reports name entries by this id.
    e.id = QUuid::createUuid();
    e.ts = QStringLiteral("2025-03-01T10:00:00Z");
    e.op = op;
    e.trackID = trackID;
    e.value = value;
    e.tagID = tagID;
    return e;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that can't be opened reads as empty bytes, so the callers don't tell a missing file
    // from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Ends the whole test program instead of failing one test: a setup file that could not be
    // written would make the later comparisons meaningless.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// A JSON array as text, pasted into the default answer to `check`. An answer with an empty list
// here is refused as an outdated bridge, so an operation a test applies has to be in it.
const QString allOps = QStringLiteral(
    R"(["addTag","removeTag","setRating","setColor","setGenre","setArtist","setTitle","addToPlaylist","removeTrack","setAlbum","setArtwork","createTag","renameTag","moveTag","deleteTag"])");

} // namespace

class TestApplyCoordinator : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    // The coordinator refers to the host, and the host works inside the root folder. The members
    // are declared in that order and cleanup() takes them down in the opposite one.
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<ApplyCoordinator> m_apply;
    qint64 m_clockMs = 0;
    // Number of events already in the shared log when the test began; eventNames() starts reading
    // there.
    qsizetype m_eventMark = 0;

    QString argsFile() const { return m_root->filePath(QStringLiteral("args")); }

    // A fake bridge: `check` answers `checkReport`; `apply` runs `applyBody`
    // with $UNDO and $JOURNAL set from its arguments.
    void writeBridge(const QByteArray &applyBody, const QByteArray &checkReport = {})
    {
        const QByteArray check =
            checkReport.isEmpty() ? QByteArray(R"({"ok":true,"bridgeVersion":5,"mutagenVersion":"1.0","supportedOps":)")
                                        + allOps.toUtf8() + "}"
                                  : checkReport;
        const QString file = QDir(m_host->bridgeDir).filePath(QStringLiteral("quarnel"));
        // `check` answers and exits before anything is recorded, so the args file holds the latest
        // other call, an apply or a resolve. The arguments are separated by NUL bytes, so spaces
        // and line breaks in paths survive. The loop then shifts the arguments away while picking
        // out the undo folder and the journal; the body can no longer read them as $1, but $cmd
        // still has the command.
        writeFile(file, "#!/bin/sh\ncmd=\"$1\"\nif [ \"$cmd\" = check ]; then echo '" + check
                            + "'; exit 0; fi\nprintf '%s\\0' \"$@\" > '" + argsFile().toUtf8()
                            + "'\nUNDO=\nJOURNAL=\nwhile [ $# -gt 0 ]; do case \"$1\" in --undo-dir) UNDO=\"$2\"; "
                              "shift;; --journal) JOURNAL=\"$2\"; shift;; esac; shift; done\n"
                            + applyBody + "\n");
        ::chmod(QFile::encodeName(file).constData(), 0755);
    }

    QStringList bridgeArgs() const
    {
        QStringList args;
        for (const QByteArray &a : readAll(argsFile()).split('\0'))
            args << QString::fromUtf8(a);
        // The record ends in a NUL byte, so the split leaves one empty piece at the end. A file
        // that does not exist also splits into one empty piece; dropping it gives an empty list,
        // which tests read as "apply never ran".
        if (!args.isEmpty())
            args.removeLast();
        return args;
    }

    ApplyResult run(bool dryRun, bool trashFiles = true)
    {
        std::optional<ApplyResult> result;
        QEventLoop loop;
        m_apply->startApply(dryRun, trashFiles, [&](const ApplyResult &r) {
            result = r;
            loop.quit();
        });
        // A run that never reports must fail the test, not hang the suite.
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        // A refusal can report from inside startApply(), before the loop runs. Entering the loop
        // after that would wait for the timer, because a quit() sent before exec() has no effect.
        if (!result)
            loop.exec();
        if (!result)
            return std::unexpected(ApplyFailure::failed(QStringLiteral("apply never reported")));
        return *result;
    }

    QStringList eventNames() const
    {
        // Events may still be on their way into the log, so they are flushed before the list is
        // read. Events of other categories are left out, since they say nothing about the course
        // of an apply.
        DiagnosticsLog::shared().flush();
        QStringList names;
        const auto events = DiagnosticsLog::shared().recentEvents();
        for (qsizetype i = m_eventMark; i < events.size(); ++i) {
            if (events.at(i).category == DiagnosticsCategory::apply)
                names << events.at(i).name;
        }
        return names;
    }

    std::optional<ApplyRecordFile> lastApply() const
    {
        // The record is written in the background. Without the wait a test could read the state
        // before the run, or no file at all. Tests take nullopt as "nothing was recorded".
        ApplyRecordFile::waitForPendingWrites();
        return ApplyRecordFile::decode(readAll(QDir(m_host->data).filePath(QStringLiteral("last-apply.json"))));
    }

    QString undoRoot() const { return m_host->data + QStringLiteral("/undo"); }

    // An earlier apply that can be undone.
    QString makeOlderUndo()
    {
        // The folder is older than the one of the run under test, and the settings name its plan
        // as the current Undo. A test can then see whether a run replaced it, which removes the
        // folder and moves the setting, or left it alone.
        const QString plan = undoRoot() + QStringLiteral("/2020-01-01T00-00-00Z/undo-plan.json");
        writeFile(plan, R"({"appliedIDs":[]})");
        m_host->settings().setLastApplyUndoManifest(plan);
        return plan;
    }

    // The sentence an adopted run gets, once its files were checked.
    std::optional<QString> adopt(const QString &plan, const QString &archive)
    {
        std::optional<QString> notice;
        // A run that is refused returns false and gives nullopt at once. For an accepted one the
        // sentence comes later, after the files were checked, so it is waited for; nullopt after
        // 20 seconds means that it did not come.
        if (!m_apply->adoptRecoveredRun(plan, archive, [&notice](const QString &text) { notice = text; }))
            return std::nullopt;
        (void)QTest::qWaitFor([&notice] { return notice.has_value(); }, 20000);
        return notice;
    }

    QStringList archives(const QString &prefix) const
    {
        // The pattern for "applied" is applied-*.jsonl, which also matches
        // applied-recovered-*.jsonl. An empty answer for "applied" therefore rules out both kinds
        // of archive.
        return QDir(m_host->data).entryList({prefix + QStringLiteral("-*.jsonl")}, QDir::Files);
    }

private slots:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        m_host = std::make_unique<FakeHost>(m_root->path());
        m_apply = std::make_unique<ApplyCoordinator>(*m_host);
        m_clockMs = 0;
        // Reads the member at the time of the call, so a test can move the time by changing
        // `m_clockMs`. It is separate from the calendar clock set next, which names folders and
        // archives.
        m_apply->setMonotonicClock([this] { return m_clockMs; });
        m_apply->setClock([] { return QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC); });
        // Removes the file and reports a made-up place below /trash, so a test can check the path
        // in the manifest without putting anything into the user's Trash.
        m_apply->setTrashMover([](const QString &path, QString *trash, QString *) {
            *trash = QStringLiteral("/trash/") + QFileInfo(path).fileName();
            return QFile::remove(path);
        });
        DiagnosticsLog::shared().flush();
        // Taken after the flush; events of the previous test that were still waiting would
        // otherwise land behind the mark and be counted for this one.
        m_eventMark = DiagnosticsLog::shared().recentEvents().size();
        QFile::remove(QDir(m_host->data).filePath(QStringLiteral("last-apply.json")));
    }

    void cleanup()
    {
        m_apply.reset();
        m_host.reset();
        // A record write may still be running after the coordinator is gone. It has to end before
        // the temporary folder it writes into is removed.
        ApplyRecordFile::waitForPendingWrites();
        m_root.reset();
    }

    // The rows pin the order of the checks: a running real apply, a too old rekordbox, a running
    // dry run, an undo, a loading library, a frozen Change List, nothing pending, rekordbox
    // running. Several states are set at once and the first in that order must give the reason.
    // The checks on rekordbox's age and on whether it runs hold for a real apply only.
    void guards_data()
    {
        QTest::addColumn<QStringList>("state");
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<std::optional<QString>>("reason");
        const std::optional<QString> none;
        const std::optional<QString> applying(QStringLiteral("An apply is already running."));
        const std::optional<QString> tooOld(QStringLiteral(
            "Tavrin needs rekordbox 7. Update rekordbox, then apply. You can keep tagging, your changes stay saved."));
        const std::optional<QString> running(QStringLiteral("A run is in progress. Wait a moment."));
        const std::optional<QString> undoing(QStringLiteral("Undo in progress. Wait a moment."));
        const std::optional<QString> loading(QStringLiteral("Loading library. Try again in a moment."));
        const std::optional<QString> frozen(
            QStringLiteral("Couldn't archive the Change List of the last apply. Check free space and permissions of "
                           "Tavrin's data folder (")
            + PlatformTerms::dataFolderPath() + QStringLiteral(")."));
        const std::optional<QString> nothing(QStringLiteral("No pending changes."));
        const std::optional<QString> rekordbox(
            QStringLiteral("rekordbox is still running. Quit it (Ctrl+Q) and try again."));
        // Leaves out "pending" and "dryRunning". The apply already running must win over the other
        // five states.
        const QStringList everything = {"applying", "tooOld", "undoing", "refreshing", "frozen", "rekordbox"};
        QTest::newRow("applying first") << everything << false << applying;
        QTest::newRow("dry run during a real apply") << QStringList{"applying"} << true << applying;
        QTest::newRow("too old before the rest")
            << QStringList{"tooOld", "dryRunning", "undoing", "refreshing", "rekordbox"} << false << tooOld;
        // Two states that would each stop a real apply are set, and the dry run may still start,
        // as it has something pending.
        QTest::newRow("too old does not stop a dry run")
            << QStringList{"tooOld", "rekordbox", "pending"} << true << none;
        QTest::newRow("dry run during a dry run") << QStringList{"dryRunning", "undoing"} << true << running;
        QTest::newRow("undo") << QStringList{"undoing", "refreshing", "frozen"} << false << undoing;
        QTest::newRow("loading") << QStringList{"refreshing", "frozen"} << true << loading;
        // Freezing moves the single entry out of the pending list, so "nothing pending" would be
        // true as well. The frozen reason has to come first because it tells the user what to do
        // about it.
        QTest::newRow("frozen before nothing pending") << QStringList{"frozen"} << false << frozen;
        // rekordbox runs and nothing is pending: asking the user to quit it would be pointless, so
        // the empty list is named first.
        QTest::newRow("nothing pending") << QStringList{"rekordbox"} << false << nothing;
        QTest::newRow("rekordbox running") << QStringList{"rekordbox", "pending"} << false << rekordbox;
        QTest::newRow("rekordbox running, dry run") << QStringList{"rekordbox", "pending"} << true << none;
        QTest::newRow("free") << QStringList{"pending"} << false << none;
    }

    void guards()
    {
        QFETCH(QStringList, state);
        QFETCH(bool, dryRun);
        QFETCH(std::optional<QString>, reason);
        if (state.contains("frozen")) {
            // There must be an entry to freeze, so one is appended first. The freeze takes it out
            // of the pending list and leaves a frozen list that no run owns.
            QVERIFY(m_host->store->append(makeEntry(JournalOp::setRating, "1")));
            QVERIFY(m_host->store->freeze());
        }
        if (state.contains("pending"))
            QVERIFY(m_host->store->append(makeEntry(JournalOp::setRating, "1")));
        // Puts the coordinator into the running state directly, so no bridge process is needed to
        // hold it there.
        if (state.contains("applying"))
            m_apply->beginRun(false);
        if (state.contains("dryRunning"))
            m_apply->beginRun(true);
        m_apply->setIsUndoingApply(state.contains("undoing"));
        m_host->tooOld = state.contains("tooOld");
        m_host->refreshing = state.contains("refreshing");
        m_host->rekordboxRunning = state.contains("rekordbox");
        // For the rows with a run in progress this is already that run's state, and the refused
        // start must not write over it.
        const RemoteApplyState before = m_apply->remoteApplyState();
        QCOMPARE(m_apply->applyBlockReason(dryRun), reason);
        // For the rows without a reason no run is started; the check of the block reason is the
        // whole test.
        if (reason) {
            // A refused start changes nothing and records nothing.
            const ApplyResult result = run(dryRun);
            QCOMPARE(result, ApplyResult(std::unexpected(ApplyFailure::rejected(*reason))));
            QCOMPARE(m_apply->remoteApplyState(), before);
            QCOMPARE(eventNames(), QStringList());
        }
    }

    // Here the guards let the run start, and the bridge's answer to `check` ends it. The entry is
    // a setGenre, so the operation has to be supported and the file tags have to be writable.
    void capabilityRefusal_data()
    {
        QTest::addColumn<QByteArray>("check");
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<QString>("message");
        QTest::newRow("rekordbox running")
            << QByteArray(R"({"ok":false,"error":"rekordbox_running"})") << false
            << QStringLiteral("rekordbox is still running. Quit it (Ctrl+Q). Nothing was written.");
        // An empty list of operations makes the bridge outdated, and this stops a dry run too.
        QTest::newRow("outdated, dry run") << QByteArray(R"({"ok":true,"supportedOps":[]})") << true
                                           << QStringLiteral("Bridge is outdated. Click Set Up Bridge in Settings.");
        // This answer has neither a list of operations nor a `mutagenVersion`. The refusal is
        // about the tag writer, not about an outdated bridge as with the empty list.
        QTest::newRow("no tag writer") << QByteArray(R"({"ok":true})") << false
                                       << QStringLiteral("The bridge's tag writer is missing. Reinstall Tavrin or turn "
                                                         "off writing tags to audio files. Nothing was written.");
        // Output that is not JSON is shown to the user as it came, below a fixed first line.
        QTest::newRow("unreadable check")
            << QByteArray("nonsense") << false << QStringLiteral("Unexpected bridge output:\nnonsense");
    }

    void capabilityRefusal()
    {
        QFETCH(QByteArray, check);
        QFETCH(bool, dryRun);
        QFETCH(QString, message);
        // The body would report a success, so the refusal can only come from the check.
        writeBridge("echo '{\"ok\":true}'", check);
        const JournalEntry genre = makeEntry(JournalOp::setGenre, "1", "House");
        QVERIFY(m_host->store->append(genre));
        m_clockMs = 1000;
        // Each reading moves the time on by 1500 ms. A run that reads the clock at its start and
        // at its end gets 2500 and 4000, so the logged duration must be exactly 1500; an extra
        // reading in between would make it 3000.
        m_apply->setMonotonicClock([this] { return m_clockMs += 1500; });
        const ApplyResult result = run(dryRun);
        QCOMPARE(result, ApplyResult(std::unexpected(ApplyFailure::rejected(message))));
        QCOMPARE(m_apply->remoteApplyState(), RemoteApplyState::failure(message));
        QVERIFY(!m_apply->isApplying());
        // The very same entry is still pending, with its id and time, and nothing stays frozen: a
        // refusal must cost the user no change.
        QCOMPARE(m_host->store->entries(), QList<JournalEntry>{genre});
        QVERIFY(m_host->store->frozenLines().isEmpty());
        QVERIFY(bridgeArgs().isEmpty()); // apply never ran
        QCOMPARE(eventNames(),
                 dryRun ? (QStringList{"dryRunStart", "dryRunRejected"}) : (QStringList{"start", "rejected"}));
        DiagnosticsLog::shared().flush();
        QCOMPARE(DiagnosticsLog::shared().recentEvents().last().data.value("ms"), QStringLiteral("1500"));
        const auto record = lastApply();
        // Dry runs leave no trace in the last-apply record. A refused real apply is kept as the
        // last attempt.
        if (dryRun) {
            QVERIFY(!record);
        } else {
            QVERIFY(record && record->lastAttempt);
            QCOMPARE(record->lastAttempt->result, QStringLiteral("rejected"));
        }
    }

    // What decides between the two outcomes is the undo plan in the run's folder. Without it a
    // failed bridge is taken as having written nothing, and the entries come back as pending. With
    // it the library has the changes, although the report is lost, and the run is taken in as
    // applied.
    void failureRoads_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("recovered");
        // Shell code that picks the ids out of the journal, keeps the first and writes a plan that
        // names this one entry. The id is put into lower case, so matching it with the Change List
        // can't depend on the case.
        const QByteArray plan =
            "echo \"{\\\"appliedIDs\\\":[\\\"$(sed -n 's/.*\\\"id\\\":\\\"\\([^\\\"]*\\)\\\".*/\\1/p' "
            "\"$JOURNAL\" | head -1 | tr A-Z a-z)\\\"]}\" > \"$UNDO/undo-plan.json\"\n";
        const QString lost = QStringLiteral("The apply was saved to rekordbox, but the bridge report got lost. (");
        const QString undoOffered = QStringLiteral(") rekordbox has its 1 change. Undo Last Apply in History takes the "
                                                   "apply back.");
        // A known code is turned into a full sentence. The code itself does not show up in the
        // message.
        QTest::newRow("refusal code") << QByteArray("echo '{\"ok\":false,\"error\":\"db_busy\"}'; exit 1")
                                      << QStringLiteral("rekordbox is syncing in the background. Try again in a "
                                                        "minute. Nothing was written.")
                                      << false;
        // The bridge's own sentence: none of the codes, shown as it is.
        const QString held = QStringLiteral("node (pid 1234) has the library \"/music/rekordbox/master.db\" open, and "
                                            "the bridge writes it only while no other program has it open. Quit "
                                            "node, then try again.");
        QTest::newRow("another program holds the library")
            << "echo '" + QJsonDocument(QJsonObject{{"ok", false}, {"error", held}}).toJson(QJsonDocument::Compact)
                   + "'; exit 1"
            << held << false;
        QTest::newRow("not ok, no error") << QByteArray("echo '{\"ok\":false}'; exit 1")
                                          << QStringLiteral("The bridge reported an unknown error.") << false;
        // The id in `skipped` is a number instead of a text, so the report can't be decoded even
        // though it says ok. The exit code and the error output make up the message instead.
        QTest::newRow("undecodable report")
            << QByteArray("echo '{\"ok\":true,\"skipped\":[{\"id\":5}]}'; echo 'bad item' >&2; exit 2")
            << QStringLiteral("Bridge process failed (exit code 2):\nbad item") << false;
        QTest::newRow("crash before the plan")
            << QByteArray("echo Traceback >&2; exit 1")
            << QStringLiteral("Bridge process failed (exit code 1):\nTraceback") << false;
        // The same kind of crash as in the row before, with the plan already written. 137 is how a
        // shell reports a process ended by signal 9, 128 + 9.
        QTest::newRow("crash after the plan")
            << plan + "echo Killed >&2; exit 137"
            << lost + QStringLiteral("Bridge process failed (exit code 137):\nKilled") + undoOffered << true;
        // The bridge ends with success but prints nothing. Exit code 0 alone is not taken as a
        // report.
        QTest::newRow("lost report") << plan + "exit 0"
                                     << lost + QStringLiteral("The bridge returned no output. Try again.") + undoOffered
                                     << true;
    }

    void failureRoads()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, recovered);
        writeBridge(body);
        const QString older = makeOlderUndo();
        // Two entries go in and the plan names the first one. A recovered run must therefore
        // record 1 applied, 1 skipped and 2 submitted.
        const QList<JournalEntry> entries{makeEntry(JournalOp::setRating, "1", "3"),
                                          makeEntry(JournalOp::setColor, "2", "4")};
        for (const JournalEntry &e : entries)
            QVERIFY(m_host->store->append(e));
        QList<RemoteApplyState> states;
        // The states are collected as they change, because the steps passed on the way can't be
        // seen in the final state.
        connect(m_apply.get(), &ApplyCoordinator::remoteApplyStateChanged, this,
                [&] { states << m_apply->remoteApplyState(); });

        const ApplyResult result = run(false);
        // A run taken in after the fact was saved, though its report is lost.
        QCOMPARE(result, ApplyResult(std::unexpected(recovered ? ApplyFailure::savedWithoutReport(message)
                                                               : ApplyFailure::failed(message))));
        QCOMPARE(m_apply->remoteApplyState(), RemoteApplyState::failure(message));
        QVERIFY(!m_apply->isApplying());
        // Holds on both roads: the frozen list was either archived with the recovered run or
        // merged back into the pending one. A list that stayed frozen would block the next apply.
        QVERIFY(m_host->store->frozenLines().isEmpty());
        QVERIFY(!QFile::exists(m_host->store->frozenJournalURL()));
        // What reached the library is recorded as an apply: the one entry its plan names.
        QCOMPARE(eventNames(), (QStringList{"start", recovered ? "success" : "failed"}));
        const auto record = lastApply();
        QVERIFY(record && record->lastAttempt);
        QCOMPARE(record->lastAttempt->result, recovered ? QStringLiteral("success") : QStringLiteral("failed"));
        // An attempt that failed must not be recorded as a success as well; a recovered run is
        // both the last attempt and the last success.
        QCOMPARE(record->lastSuccess, recovered ? record->lastAttempt : std::nullopt);
        QCOMPARE(record->lastAttempt->applied, recovered ? 1 : 0);
        QCOMPARE(record->lastAttempt->skipped, recovered ? 1 : 0);
        QCOMPARE(record->lastAttempt->undoAvailable, recovered);
        QCOMPARE(record->lastAttempt->submitted, std::optional<qint64>(2));

        const QString runFolder = undoRoot() + QStringLiteral("/2025-03-01T14-05-09Z");
        QStringList steps;
        for (const RemoteApplyState &s : std::as_const(states))
            steps << s.step;
        if (recovered) {
            QVERIFY(m_host->store->entries().isEmpty());
            QCOMPARE(archives("applied-recovered").size(), 1);
            QVERIFY(QFile::exists(runFolder + QStringLiteral("/undo-plan.json")));
            QCOMPARE(m_host->reloads, 1);
            QCOMPARE(m_host->cacheClears, 1);
            // The run's own plan is its Undo, the older one is gone.
            QCOMPARE(m_host->settings().lastApplyUndoManifest(),
                     std::optional<QString>(runFolder + QStringLiteral("/undo-plan.json")));
            // The plan was completed with the name of the archive, which links the Undo to the
            // entries it takes back.
            QVERIFY(readAll(runFolder + QStringLiteral("/undo-plan.json")).contains("applied-recovered-"));
            QVERIFY(!QFileInfo::exists(QFileInfo(older).absolutePath()));
            QVERIFY(steps.contains(ApplyCoordinator::reloadingStep));
        } else {
            // The entries are back in their old order, the run's own folder is gone, and the Undo
            // of the apply before is still offered, since the library has not changed since then.
            QCOMPARE(m_host->store->entries(), entries);
            QVERIFY(archives("applied").isEmpty() && archives("applied-recovered").isEmpty());
            QVERIFY(!QFileInfo::exists(runFolder));
            QCOMPARE(m_host->reloads, 0);
            QCOMPARE(m_host->settings().lastApplyUndoManifest(), std::optional<QString>(older));
            QVERIFY(QFile::exists(older));
        }
        QCOMPARE(steps.first(), ApplyCoordinator::checkingStep);
        QVERIFY(steps.contains(ApplyCoordinator::applyingStep));
    }

    // A plan with "pending" in its name means that the bridge stopped around its commit, so the
    // file alone does not tell whether the library has the changes. Only the bridge can, through
    // its `resolve` command.
    void pendingPlanIsSettledFirst_data()
    {
        QTest::addColumn<QByteArray>("resolve");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("held");    // what the failure says the bridge told; empty: not held
        QTest::addColumn<QString>("askedBy"); // who asks again about a held run: "apply", "undo" or "timer"
        QTest::addColumn<bool>("committed");  // the answer, once the bridge can tell
        QTest::addColumn<QString>("told");    // what the user is told of a run put back unproven
        // The two possible outcomes are expressed through the plan file: removing the pending plan
        // says the run was not committed, renaming it to undo-plan.json says it was.
        const QByteArray settled = "rm -f \"$UNDO/undo-plan.pending.json\"; echo '{\"ok\":true}'";
        const QByteArray finished =
            "mv \"$UNDO/undo-plan.pending.json\" \"$UNDO/undo-plan.json\"; echo '{\"ok\":true}'";
        // Fails until the test creates the file "readable" in the root folder. This lets one
        // script play a bridge that can't tell at first and can later.
        const QByteArray missing = "if [ ! -f \"$ROOT/readable\" ]; then echo '{\"ok\":false,\"error\":\"The library "
                                   "is missing.\"}'; exit 1; fi; ";
        const QString missingText = QStringLiteral("The library is missing.");
        QTest::newRow("settled as not committed") << settled << 1 << QString() << QString() << false << QString();
        const QString unproven =
            QStringLiteral("Whether the apply was saved to the library cannot be told. Its changes "
                           "are pending again.");
        QTest::newRow("settled as unproven, pending again")
            << "rm -f \"$UNDO/undo-plan.pending.json\"; echo '{\"ok\":true,\"unproven\":[\"" + unproven.toUtf8()
                   + "\"]}'"
            << 1 << QString() << QString() << false << unproven;
        // $n is the number of the current question, counted by the script in writeBridge() below.
        // Questions 1 and 2 are answered with busy, the third settles the plan, so 3 are expected
        // within the one run.
        QTest::newRow("another writer first")
            << "if [ $n -lt 3 ]; then echo '{\"ok\":false,\"error\":\"bridge_busy\"}'; exit 1; fi; " + settled << 3
            << QString() << QString() << false << QString();
        // Being busy is asked again at once, but this failure is not: one question, and the run is
        // then held until something asks anew.
        QTest::newRow("the bridge can't tell, the next apply asks")
            << missing + settled << 1 << missingText << "apply" << false << QString();
        QTest::newRow("the bridge can't tell, an undo asks")
            << missing + settled << 1 << missingText << "undo" << false << QString();
        QTest::newRow("the bridge can't tell, asked again on its own")
            << missing + finished << 1 << missingText << "timer" << true << QString();
        // An ok is no answer while the run's pending plan is still there.
        QTest::newRow("ok, the plan left")
            << "if [ ! -f \"$ROOT/readable\" ]; then echo '{\"ok\":true}'; exit 0; fi; " + finished << 1
            << QStringLiteral("The bridge left the plan \"%1/2025-03-01T14-05-09Z/undo-plan.pending.json\" unsettled.")
            << "timer" << true << QString();
    }

    // The bridge dies after writing its pending plan, before its report: the
    // plan is settled before the run is merged back, asked again while another
    // writer holds the library. A plan the bridge cannot settle keeps the run
    // locked: neither pending nor archived, no discard takes it, no Undo of
    // the apply before it runs; the bridge is asked again (by the next apply
    // or undo, and on its own) until it can tell.
    void pendingPlanIsSettledFirst()
    {
        QFETCH(QByteArray, resolve);
        QFETCH(int, asked);
        QFETCH(QString, held);
        QFETCH(QString, askedBy);
        QFETCH(bool, committed);
        QFETCH(QString, told);
        // Only one row has the placeholder. Calling arg() on a text without one would log a
        // warning and change nothing.
        if (held.contains(QLatin1String("%1")))
            held = held.arg(undoRoot());
        const QByteArray root = m_root->path().toUtf8();
        // For `resolve` the script counts the question and then runs the row's answer. For an
        // apply it writes the pending plan with the first entry's id and kills itself, so neither
        // a report nor a final plan comes out and no clean-up code can run.
        writeBridge("ROOT='" + root
                    + "'\nif [ \"$cmd\" = resolve ]; then n=$(($(cat \"$ROOT/asked\" 2>/dev/null || echo 0) + 1)); "
                      "echo $n > \"$ROOT/asked\"; "
                    + resolve
                    + "; exit 0; fi\n"
                      "echo \"{\\\"appliedIDs\\\":[\\\"$(sed -n 's/.*\\\"id\\\":\\\"\\([^\\\"]*\\)\\\".*/\\1/p' "
                      "\"$JOURNAL\" | head -1)\\\"]}\" > \"$UNDO/undo-plan.pending.json\"\nkill -9 $$\n");
        // The waits between questions to a busy bridge are cut to a millisecond, so the row with
        // three questions does not slow the suite.
        m_apply->pendingPlanResolver().setRetryDelays(1ms, 1ms);
        const QString older = makeOlderUndo();
        const QList<JournalEntry> entries{makeEntry(JournalOp::setRating, "1", "3"),
                                          makeEntry(JournalOp::setColor, "2", "4")};
        for (const JournalEntry &e : entries)
            QVERIFY(m_host->store->append(e));
        QStringList steps;
        connect(m_apply.get(), &ApplyCoordinator::remoteApplyStateChanged, this,
                [&] { steps << m_apply->remoteApplyState().step; });
        QSignalSpy notices(m_apply.get(), &ApplyCoordinator::leftoverRunNotice);

        const ApplyResult result = run(false);
        QVERIFY(!result);
        const QString message = result.error().message;
        // Whatever the bridge says later about the plan, the message begins with the reason the
        // run itself ended for.
        QVERIFY2(message.startsWith(QStringLiteral("Bridge process failed")), qPrintable(message));
        // Compares two truth values: the sentence about locked changes must be there in the held
        // rows and must be absent in the others.
        QCOMPARE(message.contains(QStringLiteral(" Tavrin can't tell whether rekordbox has these changes: ") + held
                                  + QStringLiteral(" They stay locked, not pending")),
                 !held.isEmpty());
        QVERIFY2(told.isEmpty() || message.contains(told), qPrintable(message));
        QVERIFY(steps.contains(ApplyCoordinator::settlingStep));
        QCOMPARE(readAll(m_root->filePath(QStringLiteral("asked"))).trimmed().toInt(), asked);
        QVERIFY(!m_apply->isApplying());
        const QString runFolder = undoRoot() + QStringLiteral("/2025-03-01T14-05-09Z");
        const QString pendingPlan = runFolder + QStringLiteral("/undo-plan.pending.json");
        if (!held.isEmpty()) {
            QVERIFY(m_apply->holdsUnsettledRun());
            // Both entries stay in the frozen list and its file stays on disk. As long as nobody
            // knows whether the library has them, making them pending could apply them twice, and
            // archiving them could lose them.
            QCOMPARE(m_host->store->frozenLines().size(), 2);
            QVERIFY(m_host->store->lines().isEmpty());
            QVERIFY(QFile::exists(m_host->store->frozenJournalURL()));
            QVERIFY(QFile::exists(pendingPlan));
            // Locked, not pending: nothing to apply or discard, the Undo of the apply before it refused.
            QVERIFY(m_apply->pendingEntries().isEmpty());
            QCOMPARE(m_apply->pendingEntryCount(), 0);
            QCOMPARE(m_apply->heldEntryCount(), 2);
            // Discarding works on the pending list, which is empty now, and must leave the locked
            // entries alone.
            QCOMPARE(m_host->store->discardAll(), 0);
            QCOMPARE(m_host->store->frozenLines().size(), 2);
            // In guards() a frozen list with no held run gives the text about archiving; a held
            // run gives its own reason.
            QCOMPARE(m_apply->applyBlockReason(false), std::optional<QString>(ApplyCoordinator::unsettledRunText));
            UndoLastApply undo(*m_host, *m_apply);
            // The refusal is reported before undoLastApply() returns. If an undo were really
            // started, the optional would still be empty here and the comparison would fail.
            const auto refusedUndo = [&undo] {
                std::optional<UndoResult> undone;
                undo.undoLastApply([&undone](const UndoResult &r) { undone = r; });
                return undone;
            };
            QCOMPARE(refusedUndo(),
                     std::optional<UndoResult>(std::unexpected(ApplyFailure::rejected(UndoLastApply::runHeldText))));
            // The refused undo asked the bridge once more in the background, which is why the
            // number is waited for. The answer is still a failure, so the run stays held and the
            // older Undo stays in the settings.
            QTRY_COMPARE(readAll(m_root->filePath(QStringLiteral("asked"))).trimmed().toInt(), asked + 1);
            QVERIFY(m_apply->holdsUnsettledRun());
            QCOMPARE(m_host->settings().lastApplyUndoManifest(), std::optional<QString>(older));

            // Once the bridge can tell, the run settles without a failed apply.
            writeFile(m_root->filePath(QStringLiteral("readable")), "");
            // Created before the bridge is asked again, so that the single change from held to
            // settled is caught.
            QSignalSpy changed(m_apply.get(), &ApplyCoordinator::unsettledRunChanged);
            // The apply and the undo are refused even though the bridge could answer by now: they
            // set off the question and do not wait for it. In the timer rows nobody acts and the
            // shortened interval has to bring the question.
            if (askedBy == QLatin1String("apply"))
                QCOMPARE(run(false),
                         ApplyResult(std::unexpected(ApplyFailure::rejected(ApplyCoordinator::unsettledRunText))));
            else if (askedBy == QLatin1String("undo"))
                QCOMPARE(refusedUndo()->error().message, UndoLastApply::runHeldText);
            else
                m_apply->setAskAgainInterval(5ms);
            // Both conditions are needed, since the settling goes on after the refused call has
            // returned.
            QTRY_VERIFY(!m_apply->isBusy() && !m_apply->holdsUnsettledRun());
            QCOMPARE(changed.count(), 1);
            // The user is told once, in a notice that fits the answer, and not through another
            // failed apply.
            QCOMPARE(notices.count(), 1);
            const QString notice = notices.at(0).at(0).toString();
            QVERIFY2(notice.startsWith(committed ? QStringLiteral("The bridge can tell now that the last apply "
                                                                  "finished: rekordbox has its 1 change.")
                                                 : QStringLiteral("The bridge can tell now: the last apply didn't "
                                                                  "reach rekordbox.")),
                     qPrintable(notice));
        }
        // From here on the rows that were held and those settled at once must look the same: no
        // frozen list, no pending plan, nothing held.
        QVERIFY(m_host->store->frozenLines().isEmpty());
        QVERIFY(!QFile::exists(m_host->store->frozenJournalURL()));
        QVERIFY(!QFile::exists(pendingPlan));
        QVERIFY(!m_apply->holdsUnsettledRun());
        // The run became the last apply. Its entries are archived, its plan is the Undo, and the
        // folder of the older Undo is removed, just as after a run with a report.
        if (committed) {
            // Settled as the last apply, with its Undo, and recorded as one
            // after the failure its run first ended with.
            QCOMPARE(eventNames(), (QStringList{"start", "failed", "success"}));
            QCOMPARE(lastApply()->lastSuccess, lastApply()->lastAttempt);
            QVERIFY(m_host->store->entries().isEmpty());
            QCOMPARE(archives("applied-recovered").size(), 1);
            QCOMPARE(m_host->settings().lastApplyUndoManifest(),
                     std::optional<QString>(runFolder + QStringLiteral("/undo-plan.json")));
            QVERIFY(!QFileInfo::exists(QFileInfo(older).absolutePath()));
            return;
        }
        // Not committed, or not provable: both entries are pending again in their old order,
        // nothing was archived, and the Undo of the earlier apply is still valid.
        QCOMPARE(m_host->store->entries(), entries);
        QCOMPARE(m_host->store->lines().size(), 2);
        QCOMPARE(m_apply->pendingEntryCount(), 2);
        QVERIFY(archives("applied").isEmpty() && archives("applied-recovered").isEmpty());
        QCOMPARE(m_host->settings().lastApplyUndoManifest(), std::optional<QString>(older));
    }

    // The three answers lead to three records. A committed run is a success and an unproven one a
    // failure, while a run that surely did not reach the library leaves no record, because its
    // entries are simply pending again.
    void runLeftOnDiskIsRecorded_data()
    {
        QTest::addColumn<QByteArray>("resolve");
        QTest::addColumn<QString>("recorded"); // the last apply's result; empty: nothing recorded
        const QByteArray pending = "\"$UNDO/undo-plan.pending.json\"";
        QTest::newRow("committed") << "mv " + pending + " \"$UNDO/undo-plan.json\"; echo '{\"ok\":true}'"
                                   << QStringLiteral("success");
        QTest::newRow("unproven, pending again")
            << "rm -f " + pending
                   + "; echo '{\"ok\":true,\"unproven\":[\"Whether the apply was saved cannot be told.\"]}'"
            << QStringLiteral("failed");
        QTest::newRow("not committed") << "rm -f " + pending + "; echo '{\"ok\":true}'" << QString();
    }

    // A run the last session left frozen, settled at the next start: taken in
    // as applied, it is recorded as an apply of the entry its plan names, with
    // its backup, marked recovered; put back as pending, its commit unproven,
    // as one that did not reach the library; neither has a start of its own.
    void runLeftOnDiskIsRecorded()
    {
        QFETCH(QByteArray, resolve);
        QFETCH(QString, recorded);
        // Anything but `check` and `resolve` fails: settling what was left must not start an apply
        // of its own.
        writeBridge("if [ \"$cmd\" = resolve ]; then " + resolve + "; exit 0; fi\nexit 1");
        const QList<JournalEntry> entries{makeEntry(JournalOp::setRating, "1", "3"),
                                          makeEntry(JournalOp::setColor, "2", "4")};
        for (const JournalEntry &e : entries)
            QVERIFY(m_host->store->append(e));
        // freeze() gives the path of the frozen list, which is what the coordinator is handed at
        // the next start. The state on disk is now that of a session that ended in the middle of a
        // run.
        const std::optional<QString> frozen = m_host->store->freeze();
        QVERIFY(frozen);
        // The plan names the first of the two entries and a backup. A committed run must then
        // record 1 applied entry and a backup.
        writeFile(undoRoot() + QStringLiteral("/2025-03-01T14-05-09Z/undo-plan.pending.json"),
                  "{\"appliedIDs\":[\"" + entries.first().idText().toLower().toUtf8()
                      + "\"],\"backupPath\":\"/backups/2025-03-01T14-05-09\"}");

        m_apply->settleRunLeftOnDisk(*frozen);
        // The bridge is asked in the background, so the record is read after the coordinator is
        // idle again.
        QTRY_VERIFY(!m_apply->isBusy());
        const auto record = lastApply();
        if (recorded.isEmpty()) {
            QVERIFY(eventNames().isEmpty());
            QVERIFY(!record);
            return;
        }
        const bool applied = recorded == QLatin1String("success");
        QCOMPARE(eventNames(), QStringList{recorded});
        QVERIFY(record && record->lastAttempt);
        QCOMPARE(record->lastAttempt->result, recorded);
        QCOMPARE(record->lastAttempt->applied, applied ? 1 : 0);
        QCOMPARE(record->lastAttempt->backup, applied);
        QCOMPARE(record->lastAttempt->undoAvailable, applied);
        // The source is left out in both recorded cases, unlike after an apply started in the app,
        // where realApply finds "mac".
        QVERIFY(!record->lastAttempt->source);
        QCOMPARE(record->lastSuccess, applied ? record->lastAttempt : std::nullopt);
        QString recovered;
        // Keeps the value of the newest apply event. An unproven run has no such field, and its
        // value reads as an empty text.
        for (const DiagnosticsEvent &event : DiagnosticsLog::shared().recentEvents()) {
            if (event.category == DiagnosticsCategory::apply)
                recovered = event.data.value(QStringLiteral("recovered"));
        }
        QCOMPARE(recovered, applied ? QStringLiteral("true") : QString());
    }

    // Adoption needs a plan that is not yet the last apply's, whose entries are in the newest
    // archive and not pending. Three rows break one of these conditions each.
    void runLeftUnrecorded_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("killed before its plan was recorded") << "unrecorded" << true;
        QTest::newRow("its plan already the last apply's") << "recorded" << false;
        QTest::newRow("an undo cut short, its entries pending") << "undone" << false;
        QTest::newRow("the plan of an older run") << "older" << false;
    }

    // The app was killed after it archived a run's Change List, before it
    // made the run's plan the last apply's: the next start does, once.
    void runLeftUnrecorded()
    {
        QFETCH(QString, left);
        QFETCH(bool, adopted);
        const QList<JournalEntry> entries{makeEntry(JournalOp::setRating, "1", "3"),
                                          makeEntry(JournalOp::setColor, "2", "4")};
        // Writes a Change List in the store's own line format under an archive's name and returns
        // the path, as if a run had just been archived.
        const auto archiveOf = [this](const QString &name, const QList<JournalEntry> &run) {
            QByteArray lines;
            for (const JournalEntry &e : run)
                lines += JournalStore::encodeLine(e).toUtf8() + '\n';
            writeFile(m_host->data + u'/' + name, lines);
            return m_host->data + u'/' + name;
        };
        const QList<JournalEntry> older{makeEntry(JournalOp::setRating, "3", "1")};
        if (left == QLatin1String("older"))
            archiveOf(QStringLiteral("applied-2025-03-01T13-00-00Z.jsonl"), older);
        const QString archive = archiveOf(QStringLiteral("applied-2025-03-01T14-05-09Z.jsonl"), entries);
        const QString plan = undoRoot() + QStringLiteral("/2025-03-01T14-05-09Z/undo-plan.json");
        // In the "older" row the plan claims the entry of the 13:00 archive, while the newest
        // archive, from 14:05, does not contain it. Such a plan belongs to an earlier run.
        const QString claimed = (left == QLatin1String("older") ? older : entries).first().idText().toLower();
        writeFile(plan, "{\"appliedIDs\":[\"" + claimed.toUtf8() + "\"]}");
        // Adopts the plan through the normal way first, so the settings already point to it when
        // the start-up check looks.
        if (left == QLatin1String("recorded"))
            QVERIFY(adopt(plan, archive));
        // The entries are in the archive and also pending again, as after an undo that had put
        // them back but not finished. Offering an Undo would take back changes the user has yet to
        // apply.
        if (left == QLatin1String("undone")) {
            for (const JournalEntry &e : entries)
                QVERIFY(m_host->store->append(e));
        }
        // Read after the setup, because the "recorded" row has changed the setting by then. A
        // refusal must leave exactly this value.
        const std::optional<QString> before = m_host->settings().lastApplyUndoManifest();
        QSignalSpy notices(m_apply.get(), &ApplyCoordinator::leftoverRunNotice);

        QCOMPARE(m_apply->adoptRunLeftUnrecorded(), adopted);
        if (!adopted) {
            QCOMPARE(m_host->settings().lastApplyUndoManifest(), before);
            QCOMPARE(notices.count(), 0);
            return;
        }
        QCOMPARE(m_host->settings().lastApplyUndoManifest(), std::optional<QString>(plan));
        QVERIFY(readAll(plan).contains(archive.toUtf8()));
        QCOMPARE(notices.count(), 1);
        QVERIFY(notices.at(0).at(0).toString().startsWith(QStringLiteral(
            "Tavrin stopped during the last apply, but the apply finished: rekordbox has its 1 change.")));
        // The setting now names this plan, so a second start finds nothing to adopt and shows no
        // second notice.
        QVERIFY(!m_apply->adoptRunLeftUnrecorded());
    }

    // The file step was still open when the run was cut off, so adopting has to follow the current
    // setting: move the files now, or tell the user which ones stay.
    void adoptsARunAppliedWithoutIt_data()
    {
        QTest::addColumn<bool>("trashOn");
        QTest::newRow("Move to Trash on") << true;
        QTest::newRow("Move to Trash off") << false;
    }

    // A run the bridge applied while nobody waited for its report: its plan
    // becomes the last apply's Undo, the Trash step is done when it is on, and
    // the sentence names the files that stay when it is off.
    void adoptsARunAppliedWithoutIt()
    {
        QFETCH(bool, trashOn);
        m_host->settings().setTrashFilesOnRemove(trashOn);
        QStringList moved;
        // Notes the path and reports success without touching the file, so the test sees which
        // files the coordinator wanted to move.
        m_apply->setTrashMover([&moved](const QString &path, QString *trash, QString *) {
            moved << path;
            *trash = QStringLiteral("/trash/") + QFileInfo(path).fileName();
            return true;
        });
        QTemporaryDir music;
        const QString removedFile = music.filePath(QStringLiteral("gone.mp3"));
        writeFile(removedFile, "audio");
        const QString tagged = music.filePath(QStringLiteral("tagged.mp3"));
        writeFile(tagged, "tagged");
        const QString older = makeOlderUndo();
        const JournalEntry remove = makeEntry(JournalOp::removeTrack, "10", "duplicate");
        const JournalEntry rating = makeEntry(JournalOp::setRating, "11", "4");
        const QString archive = m_host->data + QStringLiteral("/applied-recovered-2025-03-01T14-06-00.jsonl");
        writeFile(archive, QJsonDocument(remove.toJson()).toJson(QJsonDocument::Compact) + '\n'
                               + QJsonDocument(rating.toJson()).toJson(QJsonDocument::Compact) + '\n');
        const QString plan = undoRoot() + QStringLiteral("/2025-03-01T14-05-09Z/undo-plan.json");
        // Both applied entries are named, one with a file to move to the Trash. The digest in the
        // file record is that of the file's present content, so this file counts as written.
        writeFile(plan, "{\"appliedIDs\":[\"" + remove.idText().toUtf8() + "\",\"" + rating.idText().toUtf8()
                            + "\"],\"trashPlan\":[{\"id\":\"" + remove.idText().toUtf8()
                            + "\",\"trackID\":\"10\",\"path\":\"" + removedFile.toUtf8()
                            + "\"}],\"fileBackups\":[{\"kind\":\"tags\",\"path\":\"" + tagged.toUtf8()
                            + "\",\"sha256After\":\""
                            + QCryptographicHash::hash("tagged", QCryptographicHash::Sha256).toHex() + "\"}]}");

        const std::optional<QString> notice = adopt(plan, archive);
        QVERIFY(notice);
        QVERIFY2(notice->startsWith(QStringLiteral("rekordbox has its 2 changes. Undo Last Apply in History takes the "
                                                   "apply back.")),
                 qPrintable(*notice));
        QCOMPARE(m_host->settings().lastApplyUndoManifest(), std::optional<QString>(plan));
        QVERIFY(!QFileInfo::exists(QFileInfo(older).absolutePath()));
        QCOMPARE(m_apply->entryFate(remove.id), std::optional<EntryFate>(EntryFate::applied));
        const QJsonObject manifest = QJsonDocument::fromJson(readAll(plan)).object();
        QCOMPARE(manifest.value("appliedJournal").toString(), archive);
        // The summary is worked out during the adoption, as the plan written above has none: one
        // removed track from the archive's entries and one file whose digest matches.
        QCOMPARE(manifest.value("macSummary").toObject().value("removed").toInt(), 1);
        QCOMPARE(manifest.value("macSummary").toObject().value("tagsWritten").toInt(), 1);
        const QJsonArray trashed = manifest.value("trashed").toArray();
        if (trashOn) {
            QCOMPARE(moved, QStringList{removedFile});
            QCOMPARE(trashed.size(), 1);
            QCOMPARE(trashed.at(0)["original"].toString(), removedFile);
            QVERIFY(notice->contains(QStringLiteral("1 file of a removed track was moved to the Trash.")));
        } else {
            QVERIFY(moved.isEmpty());
            QVERIFY(trashed.isEmpty());
            QVERIFY(notice->contains(QStringLiteral("Files of removed tracks stay in place because Move to Trash is "
                                                    "off: ")
                                     + removedFile));
        }
        // A plan outside the undo folder is never taken.
        writeFile(m_root->filePath(QStringLiteral("undo-plan.json")), readAll(plan));
        // The content is the same as that of the accepted plan, so the place of the file alone
        // leads to the refusal.
        QVERIFY(!adopt(m_root->filePath(QStringLiteral("undo-plan.json")), archive));
    }

    // A file with a recorded digest counts as written when its present content matches it. Without
    // a digest it is compared with its backup copy, and a difference means the tags were written.
    // A file that is gone, or has neither digest nor copy, is not counted.
    void adoptedRunCountsOnlyTheFilesWritten_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<QByteArray>("fileNow"); // empty: the file is gone
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QByteArray>("digestOf"); // what "sha256After" is the digest of; empty: none
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("sentence");
        const QString one =
            QStringLiteral("1 file didn't get its new tags: 1.mp3. To write them, undo the apply and apply again.");
        QTest::newRow("written, digest matches")
            << 1 << QByteArray("new") << true << QByteArray("new") << 1 << QString();
        QTest::newRow("stopped before the tag write") << 1 << QByteArray("old") << true << QByteArray() << 0 << one;
        // The content is "new" and the copy is "old", so the write did happen even though its
        // digest was not recorded any more.
        QTest::newRow("stopped after the tag write, before its digest")
            << 1 << QByteArray("new") << true << QByteArray() << 1 << QString();
        // The digest says the file was written once, but it now holds its old content again. The
        // present state counts, so the user is told.
        QTest::newRow("digest, but the file is its copy again")
            << 1 << QByteArray("old") << true << QByteArray("new") << 0 << one;
        QTest::newRow("file gone") << 1 << QByteArray() << true << QByteArray() << 0 << one;
        QTest::newRow("neither digest nor copy") << 1 << QByteArray("new") << false << QByteArray() << 0 << one;
        // Three names are listed and the rest is a number: 5 files give 1.mp3, 2.mp3, 3.mp3 and "2
        // more".
        QTest::newRow("five stopped before the tag writes")
            << 5 << QByteArray("old") << true << QByteArray() << 0
            << QStringLiteral("5 files didn't get their new tags: 1.mp3, 2.mp3, 3.mp3 and 2 more. To write them, undo "
                              "the apply and apply again.");
    }

    // A run stopped after its commit names every file it meant to write; the
    // user learns which kept their old tags, and History and the Undo sheet
    // count only the files changed on disk.
    void adoptedRunCountsOnlyTheFilesWritten()
    {
        QFETCH(int, items);
        QFETCH(QByteArray, fileNow);
        QFETCH(bool, copied);
        QFETCH(QByteArray, digestOf);
        QFETCH(int, written);
        QFETCH(QString, sentence);
        const JournalEntry title = makeEntry(JournalOp::setTitle, "11", "New");
        const QString archive = m_host->data + QStringLiteral("/applied-recovered-2025-03-01T14-06-00.jsonl");
        writeFile(archive, QJsonDocument(title.toJson()).toJson(QJsonDocument::Compact) + '\n');
        const QString folder = undoRoot() + QStringLiteral("/2025-03-01T14-05-09Z");
        QTemporaryDir music;
        QJsonArray fileBackups;
        for (int i = 1; i <= items; ++i) {
            const QString path = music.filePath(QStringLiteral("%1.mp3").arg(i));
            // One arg() call replaces both places, so file 1 has the copy files/1-1.mp3 in the
            // run's folder.
            const QString copy = folder + QStringLiteral("/files/%1-%1.mp3").arg(i);
            if (!fileNow.isEmpty())
                writeFile(path, fileNow);
            if (copied)
                writeFile(copy, "old");
            // The digest is added only in the rows that have one; a missing key and not an empty
            // text is how the plan says that it was not recorded.
            QJsonObject item{{"trackID", "11"}, {"path", path}, {"backupPath", copy}, {"kind", "tags"}};
            if (!digestOf.isEmpty())
                item.insert("sha256After", QString::fromLatin1(
                                               QCryptographicHash::hash(digestOf, QCryptographicHash::Sha256).toHex()));
            fileBackups.append(item);
        }
        const QString plan = folder + QStringLiteral("/undo-plan.json");
        writeFile(plan, QJsonDocument(QJsonObject{{"appliedIDs", QJsonArray{title.idText().toLower()}},
                                                  {"fileBackups", fileBackups}})
                            .toJson());

        const std::optional<QString> notice = adopt(plan, archive);
        QVERIFY(notice);
        // The rows with nothing to report must not mention tags at all. The others are compared in
        // full, so an added or lost sentence fails too.
        if (sentence.isEmpty())
            QVERIFY2(!notice->contains(QStringLiteral("new tags")), qPrintable(*notice));
        else
            QCOMPARE(*notice, QStringLiteral("rekordbox has its 1 change. Undo Last Apply in History takes the apply "
                                             "back. ")
                                  + sentence);
        const QByteArray manifest = readAll(plan);
        QCOMPARE(QJsonDocument::fromJson(manifest).object().value("macSummary").toObject().value("tagsWritten").toInt(),
                 written);
        // History's line and the Undo sheet's "Changed audio files" read this.
        const std::optional<LastApplyUndoInfo> info = LastApplyUndoInfo::fromManifest(manifest, plan, {});
        QVERIFY(info);
        QCOMPARE(info->filesWritten, written);
        QCOMPARE(ReviewCopy::lastApplyLine(QStringLiteral("now"), info->removed, info->trashed, info->filesWritten),
                 written ? QStringLiteral("now \u00B7 1 file changed") : QStringLiteral("now"));
        // The bridge's own record of the files is kept for its undo.
        QCOMPARE(QJsonDocument::fromJson(manifest).object().value("fileBackups").toArray(), fileBackups);
    }

    void undoFolderNotCreated()
    {
        writeBridge("echo '{\"ok\":true}'");
        // A plain file takes the name of the undo folder, so creating any folder below it must
        // fail.
        writeFile(undoRoot(), "a file where the folder goes");
        const JournalEntry e = makeEntry(JournalOp::setRating, "1", "3");
        QVERIFY(m_host->store->append(e));
        const ApplyResult result = run(false);
        QVERIFY(!result);
        QCOMPARE(result.error().kind, ApplyFailure::Kind::failed);
        QVERIFY2(result.error().message.startsWith(QStringLiteral("Couldn't create the undo folder: ")),
                 qPrintable(result.error().message));
        QCOMPARE(m_host->store->entries(), QList<JournalEntry>{e});
        QVERIFY(!m_apply->isApplying());
        // Without a place for the undo plan the bridge must not be started, and the entry stays
        // pending.
        QVERIFY(bridgeArgs().isEmpty());
        QCOMPARE(eventNames(), (QStringList{"start", "failed"}));
    }

    void dryRunFailureLeavesEverything()
    {
        // The check still gives the default answer; just the dry run itself crashes.
        writeBridge("echo Traceback >&2; exit 1");
        const JournalEntry e = makeEntry(JournalOp::setRating, "1", "3");
        QVERIFY(m_host->store->append(e));
        const ApplyResult result = run(true);
        QCOMPARE(result.error().kind, ApplyFailure::Kind::failed);
        QCOMPARE(m_host->store->entries(), QList<JournalEntry>{e});
        QVERIFY(!m_apply->isApplying());
        QCOMPARE(m_host->reloads, 0);
        // The dry run works on a temporary copy of the Change List, which must be removed after a
        // failure as well.
        QVERIFY(QDir(m_host->data).entryList({"journal-dryrun-*"}).isEmpty());
        QCOMPARE(eventNames(), (QStringList{"dryRunStart", "dryRunFailed"}));
        QVERIFY(!lastApply());
    }

    void dryRun()
    {
        writeBridge(
            "echo '{\"ok\":true,\"dryRun\":true,\"applied\":1,\"skipped\":[{\"id\":\"x\",\"reason\":\"missing\"}]}'");
        const JournalEntry e = makeEntry(JournalOp::removeTrack, "1", "unwanted");
        QVERIFY(m_host->store->append(e));
        const QString older = makeOlderUndo();
        const ApplyResult result = run(true);
        QVERIFY(result);
        QVERIFY(result->dryRun);
        QCOMPARE(result->files, ApplyFileSummary{});
        QCOMPARE(result->submittedEntries, QList<JournalEntry>{e});
        // The last value is empty since a dry run changes no files and so has no file summary to
        // show.
        QCOMPARE(m_apply->remoteApplyState(), RemoteApplyState::success(1, 1, std::nullopt));
        QCOMPARE(m_host->store->entries(), QList<JournalEntry>{e});
        const QStringList args = bridgeArgs();
        // The command, four words for the library and the journal, and two flags. There is no undo
        // folder among them, because nothing is written that could be undone.
        QCOMPARE(args.size(), 7);
        QCOMPARE(args.mid(0, 4), (QStringList{"apply", "--db", dbPath, "--journal"}));
        QVERIFY(args.at(4).startsWith(m_host->data + QStringLiteral("/journal-dryrun-")));
        QCOMPARE(args.mid(5), (QStringList{"--dry-run", "--write-file-tags"}));
        QVERIFY(!QFile::exists(args.at(4)));
        QVERIFY(!QFileInfo::exists(undoRoot() + QStringLiteral("/2025-03-01T14-05-09Z")));
        // The earlier Undo, the fate of the entry and the loaded library must all be as before.
        QCOMPARE(m_host->settings().lastApplyUndoManifest(), std::optional<QString>(older));
        QCOMPARE(m_apply->entryFate(e.id), std::nullopt);
        QCOMPARE(m_host->reloads, 0);
        QCOMPARE(eventNames(), (QStringList{"dryRunStart", "dryRunSuccess"}));
        QVERIFY(!lastApply());
    }

    void realApply()
    {
        QTemporaryDir music;
        const QString removedFile = music.filePath(QStringLiteral("gone 1.mp3"));
        writeFile(removedFile, "audio");
        m_host->locations = {{"10", removedFile}, {"11", music.filePath("kept.mp3")}};
        // A tag and a playlist with the same id. When the new tag gets its real id, the tag filter
        // must follow and the playlist filter must not.
        m_host->filters = {FilterCriterion::myTag("-5", "New"), FilterCriterion::playlist("-5", "List")};
        const QString older = makeOlderUndo();

        // The tag is still only in the Change List and has the temporary id -5, which the next
        // entry uses as its value.
        const JournalEntry create =
            makeEntry(JournalOp::createTag, QString(), R"({"categoryID":"1","name":"New"})", "-5");
        const JournalEntry tag = makeEntry(JournalOp::addTag, "12", "-5");
        const JournalEntry remove = makeEntry(JournalOp::removeTrack, "10", "unwanted");
        const JournalEntry skipped = makeEntry(JournalOp::removeTrack, "11", "unwanted");
        const JournalEntry artwork = makeEntry(JournalOp::setArtwork, "12", "/staging/a.png");
        for (const JournalEntry &e : {create, tag, remove, skipped, artwork})
            QVERIFY(m_host->store->append(e));
        // Edits made while the bridge works stay pending and get the new id.
        const JournalEntry later = makeEntry(JournalOp::addTag, "13", "-5");
        // Carries the tag in its id field, while the entry before carries it in its value. The new
        // id has to reach both places.
        const JournalEntry laterRename = makeEntry(JournalOp::renameTag, QString(), "Newer", "-5");
        QStringList steps;
        connect(m_apply.get(), &ApplyCoordinator::remoteApplyStateChanged, this, [&] {
            steps << m_apply->remoteApplyState().step;
            // At this step the submitted entries are already frozen, so what is appended now goes
            // to the pending list and must not be archived with the run.
            if (m_apply->remoteApplyState().step == ApplyCoordinator::applyingStep) {
                QVERIFY(m_host->store->append(later));
                QVERIFY(m_host->store->append(laterRename));
            }
        });

        // The ids are reported in mixed case on purpose: matching them with the entries must not
        // depend on it.
        auto upper = [](const JournalEntry &e) { return e.idText().toUpper().toUtf8(); };
        auto lower = [](const JournalEntry &e) { return e.idText().toLower().toUtf8(); };
        const QByteArray applied = "[\"" + upper(create) + "\",\"" + lower(tag) + "\",\"" + upper(remove) + "\",\""
                                   + lower(artwork) + "\",\"unknown-id\"]";
        // The marker of the first block is quoted, so the plan is written without any expansion.
        // The second is not, so $UNDO becomes the run's real folder in the report. The nested keys
        // in "zeta" are out of order, for the check of the sorted manifest further down.
        writeBridge(
            "cat > \"$UNDO/undo-plan.json\" <<'EOF'\n{\"appliedIDs\":" + applied
            + ",\"zeta\":{\"b\":[1,{\"y\":1,\"x\":2}],\"a\":true},\"tombstoned\":{\"DjmdContent\":[\"10\"]}}\nEOF\n"
              "cat <<EOF\n{\"ok\":true,\"applied\":4,\"appliedIDs\":"
            + applied + ",\"skipped\":[{\"id\":\"" + lower(skipped)
            + "\",\"reason\":\"missing\"}],\"backupPath\":\"/b/2025\",\"localUsnAfter\":9,"
              "\"trashPlan\":[{\"id\":\""
            + lower(remove) + "\",\"trackID\":\"10\",\"path\":\"" + removedFile.toUtf8()
            + "\"}],\"fileWrites\":[{\"trackID\":\"12\",\"path\":\"p\",\"backupPath\":\"q\",\"kind\":\"artwork+tags\"},"
              "{\"trackID\":\"12\",\"path\":\"p\",\"backupPath\":\"q\",\"kind\":\"Tags\"}],"
              "\"warnings\":[\"Cloud Library Sync is on in rekordbox.\"],\"undoPlan\":\"$UNDO/undo-plan.json\","
              "\"idRemap\":{\"-5\":\"901\"}}\nEOF");

        const ApplyResult result = run(false);
        QVERIFY2(result, qPrintable(result ? QString() : result.error().message));
        // The numbers come from the report: one planned file moved to the Trash, one applied
        // removeTrack, and for the two file writes to the same path one artwork and one tag write.
        ApplyFileSummary files;
        files.trashed = 1;
        files.tagsWritten = 1;
        files.artworkWritten = 1;
        files.removed = 1;
        files.warnings = {QStringLiteral("Cloud Library Sync is on in rekordbox.")};
        files.undoAvailable = true;
        QCOMPARE(result->files, files);
        QVERIFY(!result->dryRun);
        // The submitted list is the one frozen at the start. It includes the skipped entry but
        // neither of the two added later.
        QCOMPARE(result->submittedEntries, (QList<JournalEntry>{create, tag, remove, skipped, artwork}));
        QCOMPARE(m_apply->remoteApplyState(), RemoteApplyState::success(4, 1, files));
        QVERIFY(!m_apply->isApplying());
        // The exact order matters: the files are moved after the bridge has committed, and the
        // library is reloaded after that. The last change, to the final state, has no step text.
        QCOMPARE(steps, (QStringList{ApplyCoordinator::checkingStep, ApplyCoordinator::applyingStep,
                                     ApplyCoordinator::trashStep, ApplyCoordinator::reloadingStep, QString()}));

        const QString runFolder = undoRoot() + QStringLiteral("/2025-03-01T14-05-09Z");
        // Unlike in a dry run the bridge gets the frozen list itself and a folder for its undo
        // plan.
        QCOMPARE(bridgeArgs(), (QStringList{"apply", "--db", dbPath, "--journal", m_host->store->frozenJournalURL(),
                                            "--write-file-tags", "--undo-dir", runFolder}));
        QCOMPARE(m_host->rekordboxPolls, 2);

        // The Change List: archived, later edits pending with the new id.
        const QStringList appliedArchives = archives("applied");
        QCOMPARE(appliedArchives.size(), 1);
        // The expected entries differ from the appended ones in one field each, so an id replaced
        // elsewhere or an entry lost would fail the comparison.
        JournalEntry laterRemapped = later;
        laterRemapped.value = QStringLiteral("901");
        JournalEntry renameRemapped = laterRename;
        renameRemapped.tagID = QStringLiteral("901");
        QCOMPARE(m_host->store->entries(), (QList<JournalEntry>{laterRemapped, renameRemapped}));
        QCOMPARE(m_host->filters, (QList<FilterCriterion>{FilterCriterion::myTag("901", "New"),
                                                          FilterCriterion::playlist("-5", "List")}));

        // Trash, fates, counters.
        QVERIFY(!QFile::exists(removedFile));
        QCOMPARE(m_apply->entryFate(remove.id), std::optional<EntryFate>(EntryFate::applied));
        QCOMPARE(m_apply->entryFate(create.id), std::optional<EntryFate>(EntryFate::applied));
        // A skipped entry has no fate, although it left the pending list together with the others.
        QCOMPARE(m_apply->entryFate(skipped.id), std::nullopt);
        // An id that belongs to no entry is kept all the same, and is found in upper case although
        // it was reported in lower case.
        QCOMPARE(m_apply->entryFates().fate(QStringLiteral("UNKNOWN-ID")),
                 std::optional<EntryFate>(EntryFate::applied));
        // Tracks are counted once: the applied entries name track 12 twice and track 10 once, and
        // the createTag names none, which makes 2.
        QCOMPARE(m_host->usage, (QList<std::pair<TelemetryEvent, qint64>>{{TelemetryEvent::apply, 1},
                                                                          {TelemetryEvent::applyTracks, 2}}));
        QCOMPARE(m_host->reloads, 1);
        QCOMPARE(m_host->cacheClears, 1);

        // The manifest over the plan, the setting, the older folder gone.
        const QString planPath = runFolder + QStringLiteral("/undo-plan.json");
        // The manifest is written over the bridge's plan, so the path the setting gets is the one
        // the bridge used.
        QCOMPARE(m_host->settings().lastApplyUndoManifest(), std::optional<QString>(planPath));
        QVERIFY(!QFileInfo::exists(QFileInfo(older).absolutePath()));
        QVERIFY(m_host->undoCacheClears >= 1);
        const QByteArray manifestBytes = readAll(planPath);
        const QJsonObject manifest = QJsonDocument::fromJson(manifestBytes).object();
        QCOMPARE(manifest.value("appliedJournal").toString(),
                 m_host->data + QLatin1Char('/') + appliedArchives.first());
        QCOMPARE(manifest.value("macSummary").toObject(),
                 (QJsonObject{{"artworkWritten", 1}, {"removed", 1}, {"tagsWritten", 1}}));
        QCOMPARE(
            manifest.value("trashed").toArray(),
            (QJsonArray{QJsonObject{{"original", removedFile}, {"trackID", "10"}, {"trash", "/trash/gone 1.mp3"}}}));
        // The bridge's fields that the app has no use for are kept. Comparing objects ignores the
        // order of the keys, so that is checked on the raw bytes below.
        QCOMPARE(manifest.value("zeta").toObject(),
                 (QJsonObject{{"a", true}, {"b", QJsonArray{1, QJsonObject{{"x", 2}, {"y", 1}}}}}));
        QCOMPARE(manifest.value("createdAt").toString(), QStringLiteral("2025-03-01T14:05:09Z"));
        // The plan had "y" before "x", so finding them the other way round shows that keys are
        // sorted in nested objects too.
        QVERIFY(manifestBytes.indexOf("\"x\"") < manifestBytes.indexOf("\"y\""));
        QVERIFY(manifestBytes.indexOf("\"appliedIDs\"") < manifestBytes.indexOf("\"appliedJournal\""));

        QCOMPARE(eventNames(), (QStringList{"start", "success"}));
        const auto record = lastApply();
        QVERIFY(record && record->lastSuccess && record->lastAttempt == record->lastSuccess);
        QCOMPARE(record->lastSuccess->applied, 4);
        QCOMPARE(record->lastSuccess->skipReasons, (QMap<QString, qint64>{{"missing", 1}}));
        // The record keeps a short kind and a count for a warning, not the sentence the user saw.
        QCOMPARE(record->lastSuccess->warningKinds, (QMap<QString, qint64>{{"cloud_sync_on", 1}}));
        QVERIFY(record->lastSuccess->backup && record->lastSuccess->undoAvailable);
        QCOMPARE(record->lastSuccess->source, std::optional<QString>(QStringLiteral("mac")));
    }

    // What happens to the Undo when no manifest comes out of a real apply.
    void withoutManifest_data()
    {
        // With no manifest the older Undo can only stay if the library is still as that apply left
        // it. The row with 0 applied keeps it, and in the others it is dropped, because undoing
        // the older run over newer changes would not fit.
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<bool>("olderKept");
        QTest::addColumn<QStringList>("warnings");
        const QString moved =
            QStringLiteral("Files are in the Trash, but there's no undo manifest. Restore them in the file manager.");
        QTest::newRow("no plan, 3 applied") << QByteArray(R"("applied":3)") << false << QStringList();
        QTest::newRow("no plan, 0 applied") << QByteArray(R"("applied":0)") << true << QStringList();
        QTest::newRow("plan file missing")
            << QByteArray(R"("applied":2,"undoPlan":"$UNDO/undo-plan.json")") << false << QStringList();
        // The path starts in the run's folder and leaves it through "..", so it must be resolved
        // before it is compared.
        QTest::newRow("plan outside the run's folder")
            << QByteArray(R"("applied":2,"undoPlan":"$UNDO/../elsewhere.json")") << false
            << QStringList{
                   QStringLiteral("The bridge's undo plan isn't in this run's undo folder. No Undo for this run.")};
        // The worst case: the track's file has been moved but the plan can't be read, so the user
        // gets a second warning that the file has to be restored by hand.
        QTest::newRow("plan not json, file moved") << QByteArray(
            R"("applied":1,"undoPlan":"$UNDO/undo-plan.json","trashPlan":[{"id":"a","trackID":"10","path":"$TRACK"}])")
                                                   << false
                                                   << QStringList{
                                                          QStringLiteral(
                                                              "Undo manifest incomplete. No Undo for this run."),
                                                          moved};
    }

    void withoutManifest()
    {
        QFETCH(QByteArray, report);
        QFETCH(bool, olderKept);
        QFETCH(QStringList, warnings);
        QTemporaryDir music;
        const QString track = music.filePath(QStringLiteral("t.mp3"));
        writeFile(track, "audio");
        m_host->locations = {{"10", track}};
        const JournalEntry remove = makeEntry(JournalOp::removeTrack, "10", "unwanted");
        QVERIFY(m_host->store->append(remove));
        const QString older = makeOlderUndo();
        // $TRACK is filled in here, while $UNDO is left for the shell, which expands it in the
        // unquoted block.
        report.replace("$TRACK", track.toUtf8());
        // Only the row with a trash plan also writes a plan file, one that is not valid JSON.
        const QByteArray writesBadPlan =
            report.contains("trashPlan") ? "echo '[oops' > \"$UNDO/undo-plan.json\"\n" : "";
        writeBridge(writesBadPlan + "cat <<EOF\n{\"ok\":true,\"appliedIDs\":[\"" + remove.idText().toUtf8() + "\"],"
                    + report + "}\nEOF");
        const ApplyResult result = run(false);
        QVERIFY(result);
        QCOMPARE(result->files.warnings, warnings);
        QVERIFY(!result->files.undoAvailable);
        QCOMPARE(m_host->settings().lastApplyUndoManifest(), olderKept ? std::optional<QString>(older) : std::nullopt);
        QCOMPARE(QFile::exists(older), olderKept);
        const QString runFolder = undoRoot() + QStringLiteral("/2025-03-01T14-05-09Z");
        // The empty folder goes; a folder whose plan could not be turned into a manifest stays.
        QCOMPARE(QFileInfo::exists(runFolder), writesBadPlan.size() > 0);
        // The warnings of these rows must each be recorded under a kind of their own, not under
        // the general one.
        QVERIFY(!lastApply()->lastAttempt->warningKinds.contains(QStringLiteral("other")));
    }

    void reloadFailureIsTheLastWarning()
    {
        const JournalEntry e = makeEntry(JournalOp::setRating, "1", "3");
        QVERIFY(m_host->store->append(e));
        // Set before the run and used when the coordinator asks for the reload, which is after the
        // bridge has reported its success.
        m_host->reloadFailure = QStringLiteral("The working copy is damaged.");
        writeBridge("echo '{\"ok\":true,\"applied\":1,\"warnings\":[\"w1\"]}'");
        const ApplyResult result = run(false, false);
        QVERIFY(result);
        // The bridge's warnings come first and the app's own is added at the end. The apply counts
        // as a success all the same, since the library has the change.
        QCOMPARE(result->files.warnings,
                 (QStringList{QStringLiteral("w1"), QStringLiteral("Couldn't reload the library after the apply: The "
                                                                   "working copy is damaged. Click Reload Library.")}));
        QCOMPARE(m_apply->remoteApplyState().kind, RemoteApplyState::Kind::success);
        QCOMPARE(m_host->cacheClears, 1);
    }
};

// No window system is needed: the event loop, the timers and the bridge process work with a core
// application.
QTEST_GUILESS_MAIN(TestApplyCoordinator)
#include "tst_applycoordinator.moc"
