/*
 * Checks the decoding and encoding of the reports for apply, undo and check, and of the file
 * summary. The reports are decoded from raw bytes, need "ok" and treat most other keys as
 * optional, while the summary is decoded from a JSON object and wants all its keys. A failed
 * decode yields an error with the path of the bad value, which one table of broken inputs tests
 * for all four types. The remaining tests compare decoded values field by field and send them
 * through JSON again.
 */
#include "model/ApplyFileSummary.h"
#include "model/ApplyReport.h"
#include "model/CheckReport.h"
#include "model/UndoReport.h"

#include <QJsonDocument>
#include <QSet>
#include <QtTest>

namespace {

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Decodes the bytes as the named report; the error text, or an empty text on success.
QString decodeError(const QString &report, const QByteArray &bytes)
{
    // One generic lambda serves all four result types, as each error offers a path and a message.
    // The two are joined with a bar that failures() splits again. An error at the top level has an
    // empty path, so its text starts with the bar and still differs from the empty text that means
    // success.
    auto text = [](const auto &decoded) {
        return decoded ? QString() : decoded.error().path + u'|' + decoded.error().message;
    };
    if (report == u"apply")
        return text(ApplyReport::fromJson(bytes));
    if (report == u"undo")
        return text(UndoReport::fromJson(bytes));
    if (report == u"check")
        return text(CheckReport::fromJson(bytes));
    // The summary decodes from an object, so the bytes are parsed first.
    if (report == u"summary") {
        const auto json = QJsonDocument::fromJson(bytes);
        return text(ApplyFileSummary::fromJson(json.object()));
    }
    // A mistyped report name in a row gives a text without a bar. It is then read as the path and
    // makes the row fail.
    return QStringLiteral("unknown report");
}

// The expected result when no key but ok is present: every other field keeps its default.
template <typename Report>
Report okOnly()
{
    Report report;
    report.ok = true;
    return report;
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void onlyOkDecodesEveryReport()
    {
        const QByteArray bytes = R"({"ok":true})";
        const auto apply = ApplyReport::fromJson(bytes);
        const auto undo = UndoReport::fromJson(bytes);
        const auto check = CheckReport::fromJson(bytes);
        QVERIFY(apply && undo && check);
        QCOMPARE(*apply, okOnly<ApplyReport>());
        QCOMPARE(*undo, okOnly<UndoReport>());
        QCOMPARE(*check, okOnly<CheckReport>());
        // Fields that were not in the input are left out when encoding, not written as null.
        const QJsonObject onlyOk{{QStringLiteral("ok"), true}};
        QCOMPARE(apply->toJson(), onlyOk);
        QCOMPARE(undo->toJson(), onlyOk);
        QCOMPARE(check->toJson(), onlyOk);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path"); // where the error points

        // The three reports share these rules: ok must be present and a real boolean, and the
        // input must be a single JSON object with nothing after it. Trailing text is an error even
        // when the object before it is complete. If the whole text is wrong, the path is empty.
        for (const char *report : {"apply", "undo", "check"}) {
            QTest::addRow("%s no ok", report) << report << QByteArray(R"({"error":"db_busy"})") << "ok";
            QTest::addRow("%s ok null", report) << report << QByteArray(R"({"ok":null})") << "ok";
            QTest::addRow("%s ok as text", report) << report << QByteArray(R"({"ok":"true"})") << "ok";
            QTest::addRow("%s top-level array", report) << report << QByteArray(R"([{"ok":true}])") << "";
            QTest::addRow("%s not JSON", report) << report << QByteArray("Traceback (most recent call last)") << "";
            QTest::addRow("%s trailing output", report) << report << QByteArray(R"({"ok":true} done)") << "";
            QTest::addRow("%s empty output", report) << report << QByteArray() << "";
        }
        QTest::newRow("dryRun as text") << "apply" << QByteArray(R"({"ok":true,"dryRun":"yes"})") << "dryRun";
        // Counts must be whole numbers within 64 bits. 1.5 is not rounded, and 1e30 is not cut
        // down to the largest value, about 9.2e18.
        QTest::newRow("applied with fraction") << "apply" << QByteArray(R"({"ok":true,"applied":1.5})") << "applied";
        QTest::newRow("applied beyond 64 bits") << "apply" << QByteArray(R"({"ok":true,"applied":1e30})") << "applied";
        QTest::newRow("trash item without trackID")
            << "apply" << QByteArray(R"({"ok":true,"trashPlan":[{"id":"t1","path":"/a.mp3"}]})")
            << "trashPlan[0].trackID";
        // The path names list items by zero-based index. The first item here is fine, so the error
        // must point to index 1, and an item that is only partly bad fails the whole report.
        QTest::newRow("second skipped reason a number")
            << "apply" << QByteArray(R"({"ok":true,"skipped":[{"id":"A","reason":"already"},{"id":"B","reason":3}]})")
            << "skipped[1].reason";
        QTest::newRow("file write not an object")
            << "apply" << QByteArray(R"({"ok":true,"fileWrites":["tags"]})") << "fileWrites[0]";
        QTest::newRow("file write without kind")
            << "apply" << QByteArray(R"({"ok":true,"fileWrites":[{"trackID":"1","path":"/a","backupPath":"/b"}]})")
            << "fileWrites[0].kind";
        QTest::newRow("appliedIDs holding a number")
            << "apply" << QByteArray(R"({"ok":true,"appliedIDs":["A",7]})") << "appliedIDs[1]";
        QTest::newRow("appliedIDs holding null")
            << "apply" << QByteArray(R"({"ok":true,"appliedIDs":["A",null]})") << "appliedIDs[1]";
        QTest::newRow("skipped not a list")
            << "apply" << QByteArray(R"({"ok":true,"skipped":{"id":"A","reason":"x"}})") << "skipped";
        // Inside an object used as a map the path continues with the key after a dot.
        QTest::newRow("idRemap value a number")
            << "apply" << QByteArray(R"({"ok":true,"idRemap":{"tmp":5}})") << "idRemap.tmp";
        QTest::newRow("tag delete count as text")
            << "apply" << QByteArray(R"({"ok":true,"tagDeletes":[{"affectedTracks":"3"}]})")
            << "tagDeletes[0].affectedTracks";
        // The empty first item is accepted, since tag deletes tolerate missing keys, as
        // tagDeleteItemIsLenient() shows. A value of the wrong type still fails, here in the
        // second item.
        QTest::newRow("tag delete playlists as text")
            << "apply" << QByteArray(R"({"ok":true,"tagDeletes":[{},{"smartPlaylists":"Warmup"}]})")
            << "tagDeletes[1].smartPlaylists";
        QTest::newRow("undo skipped without id")
            << "undo" << QByteArray(R"({"ok":true,"skipped":[{"reason":"conflict"}]})") << "skipped[0].id";
        QTest::newRow("undo reverted as text") << "undo" << QByteArray(R"({"ok":true,"reverted":"2"})") << "reverted";
        QTest::newRow("check op a number")
            << "check" << QByteArray(R"({"ok":true,"supportedOps":[1]})") << "supportedOps[0]";
        QTest::newRow("check running as number")
            << "check" << QByteArray(R"({"ok":true,"rekordboxRunning":1})") << "rekordboxRunning";
        QTest::newRow("summary without undoAvailable")
            << "summary" << QByteArray(R"({"trashed":1,"tagsWritten":0,"artworkWritten":0,"removed":1,"warnings":[]})")
            << "undoAvailable";
        // Null does not stand for an empty list here.
        QTest::newRow("summary warnings null")
            << "summary"
            << QByteArray(
                   R"({"trashed":1,"tagsWritten":0,"artworkWritten":0,"removed":1,"warnings":null,"undoAvailable":true})")
            << "warnings";
    }

    void failures()
    {
        QFETCH(QString, report);
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        const QString error = decodeError(report, json);
        QVERIFY2(!error.isEmpty(), "decoded although it should fail");
        // Everything before the first bar is the path. The message is taken from there to the end,
        // so a bar inside it does no harm.
        QCOMPARE(error.section(u'|', 0, 0), path);
        QVERIFY(!error.section(u'|', 1).isEmpty());
    }

    // Fills every field but error. The unknown keys "extra" and "note" must be ignored. The value
    // of localUsnAfter is 2^53 + 1, the first whole number that a double cannot hold: read as a
    // double it would become 9007199254740992.
    void applyReportFields()
    {
        const auto report = ApplyReport::fromJson(QByteArray(R"({
            "ok": true, "dryRun": false, "applied": 2, "extra": {"nested": [1, 2]},
            "skipped": [{"id": "0A1B", "reason": "conflict", "note": "ignored"}],
            "backupPath": "/data/backups/2025-01-02T10-00-00", "localUsnAfter": 9007199254740993,
            "appliedIDs": ["AAA", "bbb"],
            "trashPlan": [{"id": "p1", "trackID": "12", "path": "/music/a.mp3"}],
            "fileWrites": [{"trackID": "12", "path": "/music/a.mp3", "backupPath": "/u/a.mp3", "kind": "artwork+tags"}],
            "warnings": ["one"], "undoPlan": "/data/undo/x/undo-plan.json", "affectedTracks": 3,
            "tagDeletes": [{"id": "d1", "tagID": "7", "name": "Warmup", "affectedTracks": 4, "smartPlaylists": ["Opening"]}],
            "idRemap": {"tmp-1": "1234", "tmp-2": "1235"}
        })"));
        // The error text is asked for only when decoding failed, since a successful result has no
        // error to read.
        QVERIFY2(report, report ? "" : qPrintable(report.error().text()));
        // Designated initialisers must follow the order in which the members are declared, so
        // moving a member in the report means moving it here too.
        const ApplyReport expected{
            .ok = true,
            .dryRun = false,
            .applied = 2,
            .skipped = QList<SkippedEntry>{{"0A1B", "conflict"}},
            .backupPath = QStringLiteral("/data/backups/2025-01-02T10-00-00"),
            .localUsnAfter = 9007199254740993LL,
            .error = std::nullopt,
            .appliedIDs = QStringList{"AAA", "bbb"},
            .trashPlan = QList<TrashPlanItem>{{"p1", "12", "/music/a.mp3"}},
            .fileWrites = QList<FileWriteItem>{{"12", "/music/a.mp3", "/u/a.mp3", "artwork+tags"}},
            .warnings = QStringList{"one"},
            .undoPlan = QStringLiteral("/data/undo/x/undo-plan.json"),
            .affectedTracks = 3,
            .tagDeletes = QList<TagDeleteItem>{{"d1", "7", "Warmup", 4, {"Opening"}}},
            .idRemap = QMap<QString, QString>{{"tmp-1", "1234"}, {"tmp-2", "1235"}},
        };
        QCOMPARE(*report, expected);
        // The kind "artwork+tags" covers both, so the item must count as a tag write as well.
        QVERIFY(report->fileWrites->first().isTagWrite());
        // Encoding and decoding again keeps every field, the large counter exactly.
        QCOMPARE(ApplyReport::fromJson(report->toJson()), report);
        QCOMPARE(report->toJson().value(u"localUsnAfter").toInteger(), 9007199254740993LL);
    }

    // A report with ok false still decodes, since failure of the operation is not failure to read
    // its report. A null dryRun counts as absent and is dropped on encoding, whereas a null ok is
    // an error.
    void failedApplyKeepsError()
    {
        const auto report = ApplyReport::fromJson(QByteArray(R"({"ok":false,"error":"db_busy","dryRun":null})"));
        QVERIFY(report);
        QCOMPARE(report->ok, false);
        QCOMPARE(report->error, QStringLiteral("db_busy"));
        QCOMPARE(report->dryRun, std::nullopt);
        QCOMPARE(report->toJson(), object(R"({"ok":false,"error":"db_busy"})"));
    }

    // Missing and null keys both fall back to an empty text, 0 or an empty list, where other list
    // items, such as skipped entries, fail without their keys.
    void tagDeleteItemIsLenient_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("affected");
        QTest::addColumn<QStringList>("playlists");
        QTest::newRow("empty object") << QByteArray("{}") << "" << qint64(0) << QStringList();
        QTest::newRow("nulls") << QByteArray(R"({"id":null,"name":null,"affectedTracks":null,"smartPlaylists":null})")
                               << "" << qint64(0) << QStringList();
        QTest::newRow("partial") << QByteArray(R"({"name":"Peak","smartPlaylists":["A","B"]})") << "Peak" << qint64(0)
                                 << QStringList{"A", "B"};
    }

    void tagDeleteItemIsLenient()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(qint64, affected);
        QFETCH(QStringList, playlists);
        const auto item = TagDeleteItem::fromJson(object(json.constData()));
        QVERIFY(item);
        QCOMPARE(item->name, name);
        QCOMPARE(item->affectedTracks, affected);
        QCOMPARE(item->smartPlaylists, playlists);
        const QJsonObject encoded = item->toJson();
        // All five keys are written even if the input was an empty object. They are listed
        // alphabetically because QJsonObject sorts them.
        QCOMPARE(encoded.keys(), (QStringList{"affectedTracks", "id", "name", "smartPlaylists", "tagID"}));
        QCOMPARE(TagDeleteItem::fromJson(encoded), item);
    }

    // No list and an empty list are two different answers, so the optional must not be replaced by
    // an empty list on reading or writing.
    void supportedOpsAbsentDiffersFromEmpty()
    {
        const auto absent = CheckReport::fromJson(QByteArray(R"({"ok":true,"bridgeVersion":4})"));
        const auto empty = CheckReport::fromJson(QByteArray(R"({"ok":true,"bridgeVersion":4,"supportedOps":[]})"));
        QVERIFY(absent && empty);
        QCOMPARE(absent->supportedOps, std::nullopt);
        QCOMPARE(empty->supportedOps, QStringList());
        QVERIFY(*absent != *empty);
        QVERIFY(empty->toJson().contains(u"supportedOps"));
        QVERIFY(!absent->toJson().contains(u"supportedOps"));
    }

    // Reports with the same pairs are equal and hash alike whatever the order of the keys, so the
    // set merges a and b and ends with two members. Report c has the same keys and values but
    // pairs them the other way round, which must count as different.
    void idRemapOrderDoesNotMatter()
    {
        const auto a = ApplyReport::fromJson(QByteArray(R"({"ok":true,"idRemap":{"x":"1","y":"2"}})"));
        const auto b = ApplyReport::fromJson(QByteArray(R"({"idRemap":{"y":"2","x":"1"},"ok":true})"));
        const auto c = ApplyReport::fromJson(QByteArray(R"({"ok":true,"idRemap":{"x":"2","y":"1"}})"));
        QVERIFY(a && b && c);
        QCOMPARE(*a, *b);
        QCOMPARE(qHash(*a), qHash(*b));
        QVERIFY(*a != *c);
        QCOMPARE(QSet<ApplyReport>({*a, *b, *c}).size(), 2);
    }

    void undoReportFields()
    {
        const auto report = UndoReport::fromJson(QByteArray(R"({"ok":true,"reverted":3,"restoredRows":5,
            "restoredFiles":1,"untrashed":2,"skipped":[{"id":"X","reason":"missing"}],"warnings":[],
            "localUsnAfter":77})"));
        QVERIFY(report);
        // The values are given by position, in the order the members are declared. The empty
        // warnings list must arrive as an empty list, not as a missing one, and the last member
        // stays empty.
        QCOMPARE(*report, (UndoReport{true, 3, 5, 1, 2, QList<SkippedEntry>{{"X", "missing"}}, QStringList(), 77, {}}));
        QCOMPARE(UndoReport::fromJson(report->toJson()), report);
    }

    void summaryRoundTrip()
    {
        const ApplyFileSummary summary{2, 1, 0, 2, {"Could not move 1 file to the Trash."}, true};
        const QJsonObject json = summary.toJson();
        // All six keys are written, even where the count is 0, because decoding refuses a summary
        // that lacks one.
        QCOMPARE(json.size(), 6);
        QCOMPARE(ApplyFileSummary::fromJson(json), summary);
        // A default summary must write its empty warnings as a list. Null would be refused on the
        // way back, as the last row of failures_data() shows.
        QCOMPARE(ApplyFileSummary::fromJson(ApplyFileSummary{}.toJson())->warnings, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
