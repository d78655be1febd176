/*
 * Checks UndoLastApply against a fake host whose bridge is a small shell script. makeAppliedRun()
 * leaves behind what an apply would: a run folder with a manifest, an applied journal and the
 * setting that points to the manifest. Fixture::run() then starts the undo and waits for its
 * answer. The tests follow the order of the real steps: guards before the bridge is called, the
 * bridge's report, putting the entries back, cleaning up and reloading. A failure at any step must
 * keep the manifest, so that the undo can be tried again.
 */
#include "ApplyCoordinator.h"
#include "BridgeErrorText.h"
#include "DiagnosticsLog.h"
#include "UndoLastApply.h"
#include "UndoFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using OptionalInfo = std::optional<LastApplyUndoInfo>;

namespace {

// One apply that can be undone: its folder, manifest and applied Change List.
struct AppliedRun {
    // Holds the manifest and is deleted after a successful undo. The applied journal lies outside
    // it, directly in the data folder, and outlives it.
    QString folder;
    QString manifest;
    QString appliedJournal;
    QList<JournalEntry> entries;
};

// Keys in extra go into the manifest first; appliedIDs and appliedJournal are set afterwards and
// win over the same keys in extra. The last step, the setting, is what makes this run the one to
// be undone.
AppliedRun makeAppliedRun(FakeApplyHost &host, const QList<JournalEntry> &entries, QJsonObject extra = {})
{
    AppliedRun run;
    run.folder = QDir(host.dataDir()).filePath(QStringLiteral("undo/2026-01-01T10-00-00Z"));
    QDir().mkpath(run.folder);
    run.manifest = run.folder + QStringLiteral("/undo-plan.json");
    run.appliedJournal = QDir(host.dataDir()).filePath(QStringLiteral("applied-2026-01-01T10-00-00Z.jsonl"));
    run.entries = entries;
    writeJournalFile(run.appliedJournal, entries);
    QJsonArray ids;
    for (const JournalEntry &entry : entries)
        ids.append(entry.idText());
    extra.insert(QStringLiteral("appliedIDs"), ids);
    extra.insert(QStringLiteral("appliedJournal"), run.appliedJournal);
    QFile file(run.manifest);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(extra).toJson());
    // Closing writes out what is still buffered, before a test reads or replaces the manifest.
    file.close();
    host.settings().setLastApplyUndoManifest(run.manifest);
    return run;
}

// The script's whole body: print one report and end with exit code 0. Its reverted count is the
// bridge's own number and need not match the entries put back, as success() shows with 2 against
// 1.
const char *const okReport =
    R"(echo '{"ok":true,"reverted":2,"restoredRows":3,"restoredFiles":1,"untrashed":1,"warnings":["w1"]}')";

} // namespace

class TestUndoLastApply : public QObject
{
    Q_OBJECT

    struct Fixture {
        // The order counts: coordinator and undo take references to the members above them.
        FakeApplyHost host;
        ApplyCoordinator coordinator{host};
        UndoLastApply undo{host, coordinator};
        int rebuilds = 0;

        Fixture()
        {
            // Clearing requests from the host go back to the undo object under test, so its cached
            // information vanishes when the host asks for that.
            host.onClearUndoInfoCache = [this] { undo.clearUndoInfoCache(); };
            undo.setRebuildQueue([this] { ++rebuilds; });
        }

        UndoResult run()
        {
            std::optional<UndoResult> result;
            // A guard may answer at once and a bridge run much later; the wait covers both. After
            // 20 seconds without an answer the result is a failure saying so, and the test does
            // not hang.
            undo.undoLastApply([&result](const UndoResult &r) { result = r; });
            [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000); }();
            return result.value_or(std::unexpected(ApplyFailure::failed(QStringLiteral("no result"))));
        }

        // IDs in journal order, so comparing two lists also checks where the entries were put
        // back.
        [[nodiscard]] QStringList pendingIDs() const
        {
            QStringList ids;
            for (const JournalEntry &entry : host.store->entries())
                ids << entry.idText();
            return ids;
        }
    };

private slots:
    void info_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<OptionalInfo>("expected");

        const QDateTime fallback(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC);
        // Fills in what the rows have in common, so each one names just the numbers that differ.
        // An invalid date stands for the fallback, which must equal the one in info().
        auto info = [&](qint64 removed, qint64 trashed = 0, qint64 files = 0, std::optional<qint64> usn = {},
                        QDateTime date = {}) {
            return OptionalInfo(LastApplyUndoInfo{date.isValid() ? date : fallback, QStringLiteral("/m.json"),
                                                  QStringLiteral("/a.jsonl"), removed, trashed, files, usn});
        };
        // The summary says 4 and the tombstones hold one ID: 4 is expected.
        QTest::newRow("summary wins over tombstones") << QByteArray(
            R"({"appliedJournal":"/a.jsonl","macSummary":{"removed":4},"tombstoned":{"DjmdContent":[1]}})")
                                                      << info(4);
        // Here the table name is the key. It matches regardless of case, and the cue row does not
        // count, which leaves 3.
        QTest::newRow("tombstoned object, lower-case table")
            << QByteArray(R"({"appliedJournal":"/a.jsonl","tombstoned":{"djmdcontent":["1","2","3"],"DjmdCue":[9]}})")
            << info(3);
        // The same data as a list of rows, each with either ids or a single id. Two from the first
        // row and one from the second make 3; the cue row is ignored.
        QTest::newRow("tombstoned rows") << QByteArray(
            R"({"appliedJournal":"/a.jsonl","tombstoned":[{"table":"DjmdContent","ids":["1","2"]},)"
            R"({"table":"DJMDCONTENT","id":"3"},{"table":"DjmdCue","id":"4"}]})")
                                         << info(3);
        // The text "4" is not taken as a number, so the count falls back to the one tombstone.
        QTest::newRow("summary without an integer") << QByteArray(
            R"({"appliedJournal":"/a.jsonl","macSummary":{"removed":"4"},"tombstoned":{"DjmdContent":[1]}})")
                                                    << info(1);
        // Trashed files and backups are counted by array length, 2 and 1, and the manifest's own
        // date replaces the fallback.
        QTest::newRow("counts, change counter, date")
            << QByteArray(R"({"appliedJournal":"/a.jsonl","trashed":[{},{}],"fileBackups":[{}],"localUsnAfter":77,)"
                          R"("createdAt":"2025-03-01T14:05:09Z"})")
            << info(0, 2, 1, 77, QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC));
        // Unusable values do not spoil the manifest: the date becomes the fallback, 1.5 gives no
        // counter, and an object in place of the trashed array counts as 0.
        QTest::newRow("unparsable date, fractional counter")
            << QByteArray(R"({"appliedJournal":"/a.jsonl","createdAt":"yesterday","localUsnAfter":1.5,"trashed":{}})")
            << info(0);
        // Without the applied journal there are no entries to put back, so even a manifest with a
        // valid summary yields nothing.
        QTest::newRow("no applied journal") << QByteArray(R"({"macSummary":{"removed":1}})") << OptionalInfo();
        QTest::newRow("empty applied journal") << QByteArray(R"({"appliedJournal":""})") << OptionalInfo();
        QTest::newRow("not an object") << QByteArray(R"(["appliedJournal"])") << OptionalInfo();
        QTest::newRow("not JSON") << QByteArray("{") << OptionalInfo();
    }

    void info()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(OptionalInfo, expected);
        const QDateTime fallback(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC);
        QCOMPARE(LastApplyUndoInfo::fromManifest(manifest, QStringLiteral("/m.json"), fallback), expected);
    }

    void infoIsCachedByPath()
    {
        Fixture f;
        QCOMPARE(f.undo.lastApplyUndoInfo(), OptionalInfo());
        const AppliedRun run =
            makeAppliedRun(f.host, {}, {{QStringLiteral("macSummary"), QJsonObject{{"removed", 2}}}});
        // The lookup before this one found no manifest. The setting now holds a path, and the new
        // run is seen without clearing the cache.
        QCOMPARE(f.undo.lastApplyUndoInfo()->removed, 2);
        QCOMPARE(f.undo.lastApplyUndoInfo()->appliedJournalURL, run.appliedJournal);

        // Rewritten in place: the old values until the cache is cleared.
        QFile file(run.manifest);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not json");
        file.close();
        QCOMPARE(f.undo.lastApplyUndoInfo()->removed, 2);
        f.undo.clearUndoInfoCache();
        QCOMPARE(f.undo.lastApplyUndoInfo(), OptionalInfo());

        // Without the file there is nothing to undo.
        QVERIFY(QFile::remove(run.manifest));
        QCOMPARE(f.undo.lastApplyUndoInfo(), OptionalInfo());
    }

    void guards_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("expected");

        // Two reasons at once: the running apply is reported, so that check has to come before the
        // one for the manifest.
        QTest::newRow("apply runs, no manifest") << "applying, no manifest" << UndoLastApply::applyRunningText;
        QTest::newRow("dry run runs") << "dry run" << UndoLastApply::runInProgressText;
        QTest::newRow("undo runs") << "undoing" << UndoLastApply::undoRunningText;
        QTest::newRow("library loads") << "refreshing" << UndoLastApply::loadingText;
        QTest::newRow("no manifest") << "no manifest" << UndoLastApply::nothingToUndoText;
        QTest::newRow("manifest without applied journal") << "bad manifest" << UndoLastApply::nothingToUndoText;
        QTest::newRow("rekordbox runs") << "rekordbox" << UndoLastApply::rekordboxRunningText();
        QTest::newRow("applied journal missing") << "journal missing" << UndoLastApply::journalMissingText;
        QTest::newRow("applied journal unreadable") << "journal unreadable" << UndoLastApply::journalUnreadableText;
        QTest::newRow("applied journal damaged") << "journal damaged" << UndoLastApply::journalDamagedText;
    }

    void guards()
    {
        QFETCH(QString, situation);
        QFETCH(QString, expected);
        Fixture f;
        // A bridge that would succeed, so the empty argument list below proves that the guard
        // stopped the undo and not a missing script.
        f.host.writeBridge(QString::fromLatin1(okReport));
        const JournalEntry later = makeEntry(JournalOp::setRating, QStringLiteral("7"), QStringLiteral("3"));
        QVERIFY(f.host.store->append(later));
        const AppliedRun run = makeAppliedRun(f.host, {makeEntry(JournalOp::setRating, "1", "5")});

        // The row "applying, no manifest" meets this condition and the next one, since they look
        // at different parts of the text.
        if (situation.startsWith(QLatin1StringView("applying")))
            f.coordinator.beginRun(false);
        if (situation.contains(QLatin1StringView("no manifest")))
            f.host.settings().setLastApplyUndoManifest(std::nullopt);
        if (situation == QLatin1StringView("dry run"))
            f.coordinator.beginRun(true);
        if (situation == QLatin1StringView("undoing"))
            f.coordinator.setIsUndoingApply(true);
        if (situation == QLatin1StringView("refreshing"))
            f.host.refreshing = true;
        // The block ends the life of the file object, which closes the file and writes it out
        // before the undo reads it.
        if (situation == QLatin1StringView("bad manifest")) {
            QFile file(run.manifest);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(R"({"appliedIDs":[]})");
        }
        if (situation == QLatin1StringView("rekordbox"))
            f.host.rekordboxRunning = true;
        if (situation == QLatin1StringView("journal missing"))
            QVERIFY(QFile::remove(run.appliedJournal));
        if (situation == QLatin1StringView("journal unreadable")) {
            QVERIFY(QFile::remove(run.appliedJournal));
            // A folder in place of the file: the path exists but cannot be read as a journal.
            // Unlike taking away permissions, this also works for the superuser.
            QVERIFY(QDir().mkpath(run.appliedJournal));
        }
        // The good entry is written together with an unfinished JSON line. One damaged line is
        // enough to refuse the whole undo, since entries could get lost otherwise.
        if (situation == QLatin1StringView("journal damaged"))
            writeJournalFile(run.appliedJournal, run.entries, "{\"op\":\"setRating\"\n");

        // In the row "undo runs" the flag is already true and must stay so: a refused call may not
        // clear a flag that belongs to another run.
        const bool undoingBefore = f.coordinator.isUndoingApply();
        const std::optional<QString> settingBefore = f.host.settings().lastApplyUndoManifest();
        const UndoResult result = f.run();
        // Rejected, not failed: nothing was started, which the unchanged journal, setting,
        // manifest and reload count confirm.
        QCOMPARE(result, UndoResult(std::unexpected(ApplyFailure::rejected(expected))));
        QVERIFY(f.host.bridgeArguments().isEmpty());
        QCOMPARE(f.pendingIDs(), QStringList{later.idText()});
        QCOMPARE(f.host.settings().lastApplyUndoManifest(), settingBefore);
        QVERIFY(QFileInfo::exists(run.manifest));
        QCOMPARE(f.coordinator.isUndoingApply(), undoingBefore);
        QCOMPARE(f.host.reloads, 0);
    }

    void success()
    {
        Fixture f;
        f.host.writeBridge(QString::fromLatin1(okReport));
        const JournalEntry applied1 = makeEntry(JournalOp::setRating, QStringLiteral("1"), QStringLiteral("5"));
        const JournalEntry applied2 = makeEntry(JournalOp::setGenre, QStringLiteral("2"), QStringLiteral("Dub"));
        const JournalEntry later = makeEntry(JournalOp::setRating, QStringLiteral("3"), QStringLiteral("1"));
        QVERIFY(f.host.store->append(applied2)); // pending again already: not twice
        QVERIFY(f.host.store->append(later));
        // The applied journal holds both entries while applied2 is also pending again. So one
        // entry is put back, and the result counts 1.
        const AppliedRun run = makeAppliedRun(f.host, {applied1, applied2});
        // A second item in the folder, so the test notices if only the manifest were deleted.
        QFile(run.folder + QStringLiteral("/files")).open(QIODevice::WriteOnly);

        QSignalSpy undoing(&f.coordinator, &ApplyCoordinator::isUndoingApplyChanged);
        const UndoResult result = f.run();
        QVERIFY2(result.has_value(), qPrintable(result ? QString() : result.error().message));
        QCOMPARE(result->requeued, 1);
        QCOMPARE(result->report.reverted, 2);
        QCOMPARE(result->report.warnings, QStringList{QStringLiteral("w1")});
        // Two signals: the flag goes on once and off once.
        QCOMPARE(undoing.count(), 2);
        QVERIFY(!f.coordinator.isUndoingApply());

        // The complete command line in its exact order. A new option for the bridge has to be
        // added here as well.
        QCOMPARE(f.host.bridgeArguments(), (QStringList{"undo", "--db", f.host.settings().dbPath(), "--plan",
                                                        run.manifest, "--journal", run.appliedJournal}));
        // Back ahead of later edits.
        QCOMPARE(f.pendingIDs(), (QStringList{applied1.idText(), applied2.idText(), later.idText()}));
        QCOMPARE(f.host.settings().lastApplyUndoManifest(), std::optional<QString>());
        QVERIFY(!QFileInfo::exists(run.folder));
        // Cleaning up stops at the run's folder: the undo folder around it and the applied journal
        // stay.
        QVERIFY(QFileInfo::exists(QDir(f.host.dataDir()).filePath(QStringLiteral("undo"))));
        QVERIFY(QFileInfo::exists(run.appliedJournal));
        QCOMPARE(f.undo.lastApplyUndoInfo(), OptionalInfo());
        QCOMPARE(f.host.reloads, 1);
        QCOMPARE(f.host.cacheClears, 1);
        QCOMPARE(f.rebuilds, 1);
        QCOMPARE(f.host.usage, (QList<std::pair<TelemetryEvent, qint64>>{{TelemetryEvent::undoApply, 1}}));

        DiagnosticsLog::shared().flush();
        // The shared log, not one owned by the fixture. The last event is read before the second
        // run below, which could add events of its own.
        const DiagnosticsEvent event = DiagnosticsLog::shared().recentEvents().constLast();
        QCOMPARE(event.name, QStringLiteral("success"));
        QCOMPARE(event.data.value(QStringLiteral("requeued")), QStringLiteral("1"));

        // Nothing left to undo.
        QCOMPARE(f.run(), UndoResult(std::unexpected(ApplyFailure::rejected(UndoLastApply::nothingToUndoText))));
    }

    void successWithEverythingPendingAndReloadFailure()
    {
        Fixture f;
        // The shortest report that counts as success; the missing fields must not turn it into an
        // error.
        f.host.writeBridge(QStringLiteral(R"(echo '{"ok":true}')"));
        f.host.reloadFailure = QStringLiteral("The bridge timed out.");
        const JournalEntry entry = makeEntry(JournalOp::setRating, QStringLiteral("1"), QStringLiteral("5"));
        QVERIFY(f.host.store->append(entry));
        const AppliedRun run = makeAppliedRun(f.host, {entry});

        const UndoResult result = f.run();
        QVERIFY(result.has_value());
        QCOMPARE(result->requeued, 0);
        // A failed reload comes after the undo is done, so it becomes a warning on a successful
        // result. Manifest setting and run folder are cleared all the same.
        QCOMPARE(result->report.warnings,
                 QStringList{UndoLastApply::reloadWarning(QStringLiteral("The bridge timed out."))});
        QCOMPARE(f.host.settings().lastApplyUndoManifest(), std::optional<QString>());
        QVERIFY(!QFileInfo::exists(run.folder));
        QCOMPARE(f.host.cacheClears, 1);
    }

    void bridgeFailures_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        // Exit code 1 with a readable report: the report's error code decides the text.
        QTest::newRow("bridge error code")
            << R"(echo '{"ok":false,"error":"db_busy"}'; exit 1)" << bridgeErrorText(QStringLiteral("db_busy"));
        // The exit code is 0 here, so ok must be read from the report and not taken from the
        // process.
        QTest::newRow("no error text") << R"(echo '{"ok":false}')"
                                       << QStringLiteral("The bridge reported an unknown error.");
        // An empty expectation selects the looser check in the test, which wants the script's
        // error output somewhere in the message.
        QTest::newRow("not a report") << R"(echo 'Traceback' >&2; exit 3)" << QString();
    }

    void bridgeFailures()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        Fixture f;
        f.host.writeBridge(script);
        const AppliedRun run = makeAppliedRun(f.host, {makeEntry(JournalOp::setRating, "1", "5")});

        const UndoResult result = f.run();
        QVERIFY(!result.has_value());
        QCOMPARE(result.error().kind, ApplyFailure::Kind::failed);
        if (!expected.isEmpty())
            QCOMPARE(result.error().message, expected);
        else
            QVERIFY2(result.error().message.contains(QLatin1StringView("Traceback")),
                     qPrintable(result.error().message));
        QVERIFY(f.host.store->entries().isEmpty());
        // Setting and manifest remain, so the user can try again. No reload follows, in contrast
        // to the failures after a successful bridge run.
        QCOMPARE(f.host.settings().lastApplyUndoManifest(), std::optional<QString>(run.manifest));
        QVERIFY(QFileInfo::exists(run.manifest));
        QVERIFY(!f.coordinator.isUndoingApply());
        QCOMPARE(f.host.reloads, 0);
    }

    void requeueFailures_data()
    {
        QTest::addColumn<bool>("journalGoneAfterBridge");
        QTest::addColumn<bool>("reloadFails");
        QTest::newRow("Change List not writable") << false << false;
        QTest::newRow("applied journal gone after the bridge ran") << true << false;
        QTest::newRow("not writable, reload fails too") << false << true;
    }

    void requeueFailures()
    {
        QFETCH(bool, journalGoneAfterBridge);
        QFETCH(bool, reloadFails);
        Fixture f;
        const AppliedRun run = makeAppliedRun(f.host, {makeEntry(JournalOp::setRating, "1", "5")});
        // The script deletes the applied journal before it reports success. The journal is thus
        // present when the guards look and gone when the entries are to be put back. The single
        // quotes keep the path one word for the shell.
        f.host.writeBridge((journalGoneAfterBridge ? QStringLiteral("rm -f '") + run.appliedJournal + "'\n" : QString())
                           + QString::fromLatin1(okReport));
        // Exactly one cause per row: either the journal disappears or the Change List cannot be
        // rewritten.
        f.host.ops->failRenames = !journalGoneAfterBridge;
        if (reloadFails)
            f.host.reloadFailure = QStringLiteral("No database.");

        const UndoResult result = f.run();
        // Both causes give the same text, which names the applied journal. A failed reload adds
        // its own line after it and does not replace it.
        QString expected = UndoLastApply::requeueFailedText(run.appliedJournal);
        if (reloadFails)
            expected += QLatin1Char('\n') + UndoLastApply::reloadWarning(QStringLiteral("No database."));
        QCOMPARE(result, UndoResult(std::unexpected(ApplyFailure::failed(expected))));
        // Everything stays for another try.
        QCOMPARE(f.host.settings().lastApplyUndoManifest(), std::optional<QString>(run.manifest));
        QVERIFY(QFileInfo::exists(run.manifest));
        // With the applied journal gone, either answer is accepted; otherwise the undo must still
        // be on offer.
        QVERIFY(f.undo.lastApplyUndoInfo().has_value() || journalGoneAfterBridge);
        // The bridge has already changed the library by now, so it is reloaded even though the
        // undo as a whole counts as failed.
        QCOMPARE(f.host.reloads, 1);
        QCOMPARE(f.rebuilds, 1);
        QVERIFY(f.host.usage.isEmpty());
        QVERIFY(!f.coordinator.isUndoingApply());
    }

    void manifestFolderRemoval_data()
    {
        QTest::addColumn<QString>("manifestFolder"); // relative to the data folder
        QTest::addColumn<bool>("removed");
        QTest::newRow("a run's folder") << "undo/2026-01-01T10-00-00Z" << true;
        QTest::newRow("deeper below") << "undo/a/b" << true;
        QTest::newRow("the root itself") << "undo" << false;
        // As plain text this path begins with the root's path too, so comparing the first
        // characters would not be enough; the match has to end at a folder boundary.
        QTest::newRow("a sibling with the same prefix") << "undo-old/x" << false;
        // Begins with the root as written but leads to a folder beside it once the dots are
        // resolved.
        QTest::newRow("through dot-dot") << "undo/../elsewhere" << false;
        // Has no dots that give it away. Only following the link shows that the folder lies
        // outside.
        QTest::newRow("a link inside to a folder outside") << "undo/link" << false;
    }

    void manifestFolderRemoval()
    {
        QFETCH(QString, manifestFolder);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("undo"));
        QVERIFY(QDir().mkpath(root));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("outside"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside")), root + QStringLiteral("/link")));
        const QString folder = dir.filePath(manifestFolder);
        // For the link row the folder is already there through the link, so the manifest written
        // next really lands in the outside folder.
        QVERIFY(QDir().mkpath(folder));
        const QString manifest = folder + QStringLiteral("/undo-plan.json");
        QFile(manifest).open(QIODevice::WriteOnly);

        QCOMPARE(UndoLastApply::removeManifestFolder(root, manifest), removed);
        // A refusal must leave the manifest itself in place too, not just return false.
        QCOMPARE(QFileInfo::exists(manifest), !removed);
        QVERIFY(QFileInfo::exists(root));
    }

    // Covers are in use if a pending entry names them or if the last apply could bring such an
    // entry back. The entry with an empty value and the title edit add nothing to the set.
    void artworkFilesInUse()
    {
        Fixture f;
        const JournalEntry pending = makeEntry(JournalOp::setArtwork, QStringLiteral("1"), QStringLiteral("/s/a.png"));
        QVERIFY(f.host.store->append(pending));
        QVERIFY(f.host.store->append(makeEntry(JournalOp::setArtwork, QStringLiteral("2"), QString())));
        makeAppliedRun(f.host,
                       {makeEntry(JournalOp::setArtwork, "3", "/s/b.jpg"), makeEntry(JournalOp::setTitle, "3", "T")});
        QCOMPARE(f.undo.artworkFilesInUse(), (QSet<QString>{"/s/a.png", "/s/b.jpg"}));
        f.host.settings().setLastApplyUndoManifest(std::nullopt);
        // Once no apply can be undone, the applied journal no longer counts, and /s/b.jpg drops
        // out.
        QCOMPARE(f.undo.artworkFilesInUse(), QSet<QString>{"/s/a.png"});
    }
};

QTEST_GUILESS_MAIN(TestUndoLastApply)
#include "tst_undolastapply.moc"
