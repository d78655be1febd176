/*
 * Checks how apply and undo runs are remembered: the bounded table of entry fates, the short texts
 * made for the log, the events sent to DiagnosticsLog and the JSON record on disk.
 * ApplyDiagnostics takes a start and then a result for each run. Both end up as log events, and a
 * real run also updates the record through ApplyRecordFile. Log and record are both finished late,
 * so the tests flush the log and wait for pending writes before they read either. Each slot builds
 * its own objects and shares only the small builders at the top.
 */
#include "apply/ApplyDiagnostics.h"
#include "apply/ApplyRecordFile.h"
#include "apply/EntryFates.h"
#include "diagnostics/DiagnosticsLog.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each entry gets a fresh id but the same track "1", so the tests tell entries apart by operation
// and origin alone. Without an origin the entry counts as made on the computer, which events()
// relies on.
JournalEntry entry(JournalOp op, std::optional<QString> origin = std::nullopt)
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.op = op;
    e.trackID = QStringLiteral("1");
    e.origin = origin;
    return e;
}

// Every skipped entry carries the same id, since the summaries under test group by reason and not
// by entry.
QList<SkippedEntry> skips(const QStringList &reasons)
{
    QList<SkippedEntry> list;
    for (const QString &reason : reasons)
        list << SkippedEntry{QStringLiteral("id"), reason};
    return list;
}

// A fixed time in UTC, so that records built from it compare equal whatever the clock or time zone
// of the machine.
const QDateTime moment = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC);

} // namespace

class TestApplyRecord : public QObject
{
    Q_OBJECT

    QString readText(const QString &path)
    {
        // A file that can't be opened gives an empty string rather than a test failure, so callers
        // have to check what they decode from it.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    // The table holds 2048 fates and drops the oldest. Recording a known key again changes its
    // fate but does not move it to the young end.
    void fatesReplaceButKeepTheirAge()
    {
        EntryFates fates;
        const QUuid first = QUuid::createUuid();
        // Stored in lower case on purpose: the later upper-case report has to find this key
        // instead of adding a second one.
        fates.record(QStringList{JournalEntry::uuidText(first).toLower()}, EntryFate::coalesced);
        QStringList others;
        // 2047 others plus the first key fill the table exactly to 2048, so the next new key must
        // push one out.
        for (int i = 0; i < 2047; ++i)
            others << JournalEntry::uuidText(QUuid::createUuid());
        fates.record(others, EntryFate::coalesced);
        // Reported applied in upper case: same key, same age.
        fates.record(QSet<QString>{JournalEntry::uuidText(first)}, EntryFate::applied);
        QCOMPARE(fates.fate(first), std::optional<EntryFate>(EntryFate::applied));
        QCOMPARE(fates.size(), 2048);
        // One key too many. The first key goes although its fate was replaced just before, because
        // its age still dates from the first recording.
        fates.record(QStringList{QStringLiteral("NEW")}, EntryFate::coalesced);
        QCOMPARE(fates.size(), 2048);
        QCOMPARE(fates.fate(first), std::nullopt);
        QCOMPARE(fates.fate(QStringLiteral("new")), std::optional<EntryFate>(EntryFate::coalesced));
        // With the first key gone, the oldest is the first of the others, held in lower case.
        QCOMPARE(fates.order().first(), others.first().toLower());

        QStringList many;
        for (int i = 0; i < 3000; ++i)
            many << QString::number(i);
        // A single batch larger than the table keeps only its tail: of 0 to 2999 the last 2048
        // stay, so the oldest left is 3000 - 2048 = 952.
        fates.record(many, EntryFate::applied);
        QCOMPARE(fates.size(), 2048);
        QCOMPARE(fates.order().first(), QStringLiteral("952"));
        QCOMPARE(entryFateFromRawValue(QStringLiteral("applied")), std::optional<EntryFate>(EntryFate::applied));
        // Raw values are matched with their case, unlike the entry keys above.
        QCOMPARE(entryFateFromRawValue(QStringLiteral("Applied")), std::nullopt);
    }

    void texts()
    {
        QCOMPARE(ApplyDiagnostics::journalOpSummary({}), QStringLiteral("none"));
        QList<JournalEntry> entries;
        for (int i = 0; i < 5; ++i)
            entries << entry(JournalOp::setRating);
        // The removals come last and are fewer, yet the summary names them first: the order
        // follows the operation names, neither the count nor the order of entry.
        entries << entry(JournalOp::removeTrack) << entry(JournalOp::removeTrack);
        QCOMPARE(ApplyDiagnostics::journalOpSummary(entries), QStringLiteral("removeTrack:2,setRating:5"));
        // The text in brackets is cut off before counting, so both conflict reasons fall under one
        // key and give conflict:2.
        QCOMPARE(ApplyDiagnostics::skipReasonSummary(skips({"conflict", "conflict (changed in rekordbox)", "missing"})),
                 std::optional<QString>(QStringLiteral("conflict:2,missing:1")));
        QCOMPARE(ApplyDiagnostics::skipReasonSummary(QList<SkippedEntry>()), std::nullopt);
        // A reason with nothing left but blanks and colons still needs a key, and a long one is
        // cut to 24 characters.
        QCOMPARE(ApplyDiagnostics::skipReasonKey(QStringLiteral(" : :")), QStringLiteral("unknown"));
        QCOMPARE(ApplyDiagnostics::skipReasonKey(QString(30, QLatin1Char('a'))), QString(24, QLatin1Char('a')));
    }

    // Runs a failed dry run and then a refused real run through the same object, to show what each
    // leaves in the log and on disk.
    void events()
    {
        DiagnosticsLog log;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last-apply.json"));
        ApplyDiagnostics diagnostics(path, log);
        // The record takes its time from this clock instead of the system's.
        diagnostics.setClock([] { return moment; });
        log.increment(QStringLiteral("mac_swipeDone"), 3);

        // Five entries: two without origin and one from "mac" make fromMac 3, the two numbered
        // devices together make fromDevice 2.
        QList<JournalEntry> entries{entry(JournalOp::setRating), entry(JournalOp::setRating),
                                    entry(JournalOp::setRating, QStringLiteral("mac")),
                                    entry(JournalOp::addTag, QStringLiteral("device-1")),
                                    entry(JournalOp::addTag, QStringLiteral("device-2"))};
        diagnostics.recordApplyStart(entries, true, true, QStringLiteral("mac"), false);
        diagnostics.recordApplyResult(std::unexpected(ApplyFailure::failed(QString(200, QLatin1Char('x')))), true, 12);
        // The record is written in the background. Without this wait the check below could pass
        // only because a write had not happened yet.
        ApplyRecordFile::waitForPendingWrites();
        QVERIFY(!QFile::exists(path)); // a dry run writes no record

        diagnostics.recordApplyStart(entries, false, true, QStringLiteral("device"), true);
        diagnostics.recordApplyResult(std::unexpected(ApplyFailure::rejected(QStringLiteral("No pending changes."))),
                                      false, 1500);
        // Events have to be flushed before recentEvents() is read.
        log.flush();
        const QList<DiagnosticsEvent> events = log.recentEvents();
        QStringList names;
        for (const DiagnosticsEvent &event : events)
            names << event.name;
        // The counters collected since the last apply go out as sinceLastApply just before the
        // real start. The dry run neither reports nor uses them up, so mac_swipeDone still reads 3
        // there.
        QCOMPARE(names, (QStringList{"dryRunStart", "dryRunFailed", "sinceLastApply", "start", "rejected"}));
        QCOMPARE(events.at(0).data.value("fromMac"), QStringLiteral("3"));
        QCOMPARE(events.at(0).data.value("fromDevice"), QStringLiteral("2"));
        QCOMPARE(events.at(0).data.value("ops"), QStringLiteral("addTag:2,setRating:3"));
        QCOMPARE(events.at(0).data.value("trash"), QStringLiteral("true"));
        // The failure text of 200 characters is cut to 90 for the log.
        QCOMPARE(events.at(1).data.value("message").size(), 90);
        QCOMPARE(events.at(2).data.value("mac_swipeDone"), QStringLiteral("3"));
        QCOMPARE(events.at(4).data.value("ms"), QStringLiteral("1500"));
        // The kind is derived from the wording of the refusal, so changing that sentence also
        // changes what is logged.
        QCOMPARE(events.at(4).data.value("kind"), QStringLiteral("nothing_pending"));

        ApplyRecordFile::waitForPendingWrites();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto stored = ApplyRecordFile::decode(file.readAll());
        // A refused run counts as an attempt but must not appear as a success.
        QVERIFY(stored && stored->lastAttempt && !stored->lastSuccess);
        QCOMPARE(stored->lastAttempt->result, QStringLiteral("rejected"));
        QCOMPARE(stored->lastAttempt->source, std::optional<QString>(QStringLiteral("device")));
        QCOMPARE(stored->lastAttempt->submitted, std::optional<qint64>(5));
        QCOMPARE(stored->lastAttempt->durationMs, std::optional<qint64>(1500));
        // Once the result is recorded the context is back to its default, so source and count of
        // this run can't leak into the next.
        QCOMPARE(diagnostics.applyContext(), ApplyContext{});
    }

    void undoEvents()
    {
        DiagnosticsLog log;
        // Undo results are only logged here; the path leads nowhere, and the test checks nothing
        // but events.
        ApplyDiagnostics diagnostics(QStringLiteral("/nonexistent/last-apply.json"), log);
        UndoOutcome outcome;
        outcome.report.ok = true;
        outcome.report.reverted = 3;
        outcome.report.skipped = skips({"missing"});
        outcome.requeued = 3;
        diagnostics.recordUndoResult(outcome, 20);
        diagnostics.recordUndoResult(std::unexpected(ApplyFailure::rejected(QStringLiteral("Undo in progress."))), 4);
        log.flush();
        const QList<DiagnosticsEvent> events = log.recentEvents();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(0).category, DiagnosticsCategory::undo);
        QCOMPARE(events.at(0).name, QStringLiteral("success"));
        // The whole map is compared, so an extra key fails as well. Skipped entries appear twice,
        // as a count and by reason, and zero warnings are still written out.
        QCOMPARE(events.at(0).data, (QMap<QString, QString>{{"ms", "20"},
                                                            {"reverted", "3"},
                                                            {"skipped", "1"},
                                                            {"skipReasons", "missing:1"},
                                                            {"requeued", "3"},
                                                            {"warnings", "0"}}));
        QCOMPARE(events.at(1).name, QStringLiteral("rejected"));
        QCOMPARE(events.at(1).data.value("ms"), QStringLiteral("4"));
    }

    void recordFile()
    {
        QTemporaryDir dir;
        // The folder "sub" does not exist yet in the fresh directory; the first update has to
        // create it.
        const QString path = dir.filePath(QStringLiteral("sub/last-apply.json"));
        ApplyOutcome outcome;
        outcome.report.ok = true;
        outcome.report.applied = 4;
        outcome.report.skipped = skips({"conflict", "missing", "missing", "limit"});
        outcome.report.backupPath = QStringLiteral("/b");
        outcome.files.trashed = 2;
        outcome.files.warnings = {QStringLiteral("Couldn't move file to Trash: /a. x"), QStringLiteral("odd")};
        const ApplyRecord success = ApplyRecord::success(outcome, ApplyContext{}, 42, moment);
        QCOMPARE(success.skipReasons, (QMap<QString, qint64>{{"conflict", 1}, {"limit", 1}, {"missing", 2}}));
        // For display, a code without a label of its own, such as "limit", is shown as "other",
        // while skipReasons keeps the code itself.
        QCOMPARE(success.readableSkipReasons(),
                 (QMap<QString, qint64>{{"conflict (changed in rekordbox)", 1}, {"other", 1}, {"track missing", 2}}));
        QCOMPARE(success.warningKinds, (QMap<QString, qint64>{{"other", 1}, {"trash_failed", 1}}));
        // An empty context leaves these fields absent rather than zero or false, so "not known"
        // stays distinct from "none".
        QVERIFY(!success.source && !success.submitted && !success.fileTagsRequested);

        ApplyRecordFile::update(path, success);
        auto stored = ApplyRecordFile::decode(readText(path).toUtf8());
        QVERIFY(stored);
        // A success fills both slots with the same record.
        QCOMPARE(stored->lastAttempt, std::optional<ApplyRecord>(success));
        QCOMPARE(stored->lastSuccess, std::optional<ApplyRecord>(success));
        QVERIFY(readText(path).indexOf("\"lastAttempt\"") < readText(path).indexOf("\"lastSuccess\""));

        const ApplyRecord failure = ApplyRecord::failure(ApplyFailure::failed(QStringLiteral("bridge_busy")),
                                                         ApplyContext{QStringLiteral("mac"), 3, true}, 7, moment);
        ApplyRecordFile::update(path, failure);
        stored = ApplyRecordFile::decode(readText(path).toUtf8());
        // A later failure replaces only the attempt; the last success has to survive it.
        QCOMPARE(stored->lastAttempt, std::optional<ApplyRecord>(failure));
        QCOMPARE(stored->lastSuccess, std::optional<ApplyRecord>(success));
        QCOMPARE(failure.failureKind, std::optional<QString>(QStringLiteral("bridge_busy")));
        QCOMPARE(failure.applied, 0);

        // Junk of 300 KB, or a record without a required key: replaced whole.
        for (const QByteArray &junk :
             {QByteArray(300000, 'j'), QJsonDocument(QJsonObject{{"lastSuccess", success.toJson()},
                                                                 {"lastAttempt",
                                                                  [&] {
                                                                      // The lastSuccess beside this broken attempt is
                                                                      // intact, yet it is dropped too: one unreadable
                                                                      // record makes the whole file count as junk.
                                                                      QJsonObject o = success.toJson();
                                                                      o.remove("applied");
                                                                      return o;
                                                                  }()}})
                                           .toJson()}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(junk);
            // Closed first, so that the junk is on disk when update() reads the file.
            f.close();
            ApplyRecordFile::update(path, failure);
            stored = ApplyRecordFile::decode(readText(path).toUtf8());
            QVERIFY(stored);
            QCOMPARE(stored->lastSuccess, std::nullopt);
            QCOMPARE(stored->lastAttempt, std::optional<ApplyRecord>(failure));
        }

        // The duration is optional, in contrast to "applied": a record without it still decodes
        // and reports no value.
        QJsonObject withoutDuration = success.toJson();
        withoutDuration.remove("durationMs");
        const auto decoded = ApplyRecord::fromJson(withoutDuration);
        QVERIFY(decoded);
        QCOMPARE(decoded->durationMs, std::nullopt);
    }
};

// Runs without a GUI application. The moc file is included after it because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestApplyRecord)
#include "tst_applyrecord.moc"
