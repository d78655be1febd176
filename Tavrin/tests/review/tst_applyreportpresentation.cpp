// The apply report's texts and sections, and the undo result's lines.
#include "ApplyReportPresentation.h"
#include "UndoResultPresentation.h"

#include <QtTest>

namespace {

// Builds a presentation whose report is ok, so each data row varies just the four arguments.
// Skipped entries are added in two parallel forms, the raw list in the report and the display
// rows, and both must have the same length. With 0 skipped the report's list is left unset rather
// than empty, so the rows that expect "Skipped=0" also pin how an absent list is counted.
ApplyReportPresentation presentation(bool dryRun, std::optional<qint64> applied, std::optional<ApplyFileSummary> files,
                                     int skipped)
{
    ApplyReportPresentation p;
    p.isDryRun = dryRun;
    p.report.ok = true;
    p.report.applied = applied;
    p.files = files;
    if (skipped > 0) {
        p.report.skipped = QList<SkippedEntry>();
        for (int i = 0; i < skipped; ++i) {
            p.report.skipped->append(SkippedEntry{QString::number(i), QStringLiteral("conflict")});
            p.skippedRows.append(ApplyReportSkippedRow{QString::number(i), QStringLiteral("x"), QStringLiteral("y")});
        }
    }
    return p;
}

// The four counts are positional and share one type, so a swap compiles silently: removed,
// trashed, tags, artwork. For example files(0, 2, 0, 0) means two files moved to the trash.
ApplyFileSummary files(qint64 removed, qint64 trashed, qint64 tags, qint64 artwork, QStringList warnings = {})
{
    ApplyFileSummary f;
    f.removed = removed;
    f.trashed = trashed;
    f.tagsWritten = tags;
    f.artworkWritten = artwork;
    f.warnings = warnings;
    return f;
}

// Flattens the detail rows to "label=value", so that one list comparison checks which rows exist,
// their order and their values. The help text is left out here; counterAndBackup looks at it.
QStringList labels(const ApplyReportPresentation &p)
{
    QStringList out;
    for (const auto &row : p.detailRows())
        out.append(row.label + u'=' + row.value);
    return out;
}

} // namespace

class TestApplyReportPresentation : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the expected title, subtitle and detail rows for one mix of applied, skipped
    // and file counts.
    void titles_data()
    {
        QTest::addColumn<ApplyReportPresentation>("p");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("rows");
        // The dry run decides the title even though 5 changes count as applied. No file summary is
        // set, and no file rows are expected.
        QTest::newRow("dry run, 3 skipped") << presentation(true, 5, std::nullopt, 3) << "Dry Run Report"
                                            << "Dry run: nothing written." << QStringList{"Applied=5", "Skipped=3"};
        // No database change but two trashed files still counts as a completed apply: the title
        // looks at the file counts too. Of the four file counts only the non-zero one gets a row.
        QTest::newRow("applied 0, trash 2") << presentation(false, 0, files(0, 2, 0, 0), 0) << "Apply Complete"
                                            << "The changes were written to the rekordbox database."
                                            << QStringList{"Applied=0", "Skipped=0", "Moved to Trash=2"};
        // An applied count that is not set reads as 0, in the row and in the choice of the title.
        // Two skipped entries take the plural sentence.
        QTest::newRow("nothing, 2 skipped")
            << presentation(false, std::nullopt, files(0, 0, 0, 0), 2) << "Nothing Applied"
            << "No changes were written. 2 changes were skipped, see below." << QStringList{"Applied=0", "Skipped=2"};
        // Same outcome with an explicit 0, and the singular wording for one skipped entry.
        QTest::newRow("nothing, 1 skipped")
            << presentation(false, 0, files(0, 0, 0, 0), 1) << "Nothing Applied"
            << "No changes were written. 1 change was skipped, see below." << QStringList{"Applied=0", "Skipped=1"};
        // With nothing skipped there is no list to point at, so the subtitle says instead that the
        // changes stay in the Change List.
        QTest::newRow("nothing at all") << presentation(false, 0, files(0, 0, 0, 0), 0) << "Nothing Applied"
                                        << "No changes were written. They stay in your Change List."
                                        << QStringList{"Applied=0", "Skipped=0"};
        // The counts 1 to 4 differ from each other, so a row that reads the wrong field shows up.
        // The list also fixes the order of the file rows.
        QTest::newRow("every file row") << presentation(false, 4, files(1, 2, 3, 4), 0) << "Apply Complete"
                                        << "The changes were written to the rekordbox database."
                                        << QStringList{"Applied=4",
                                                       "Skipped=0",
                                                       "Removed from rekordbox=1",
                                                       "Moved to Trash=2",
                                                       "Files with new tags=3",
                                                       "New artwork=4"};
    }
    void titles()
    {
        QFETCH(ApplyReportPresentation, p);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, rows);
        QCOMPARE(p.title(), title);
        QCOMPARE(p.subtitle(), subtitle);
        QCOMPARE(labels(p), rows);
    }

    // The counter and the backup path are optional: the first checks run with both unset, the
    // later ones after they are filled in on the same object.
    void counterAndBackup()
    {
        ApplyReportPresentation p = presentation(false, 1, files(0, 0, 0, 0), 0);
        QVERIFY(!labels(p).join(',').contains("USN"));
        QCOMPARE(p.backupPath(), std::nullopt);
        p.report.localUsnAfter = 812;
        p.report.backupPath = QStringLiteral("/backups/2026");
        // The rows are asked for again after the fields were set, and the counter has to come
        // last, behind the ordinary counts.
        const auto rows = p.detailRows();
        QCOMPARE(rows.last().label, QStringLiteral("Change counter (USN)"));
        QCOMPARE(rows.last().value, QStringLiteral("812"));
        QCOMPARE(rows.last().help, QStringLiteral("Database version counter (diagnostics)."));
        QCOMPARE(p.toVariantMap().value("backupPath").toString(), QStringLiteral("/backups/2026"));
    }

    void notesMergeFilterAndDeduplicate()
    {
        // The file summary's warnings come first, then the report's. From A, B and then B, C, the
        // tag sentence, A, the notes keep the first of each text: A, B, C.
        ApplyReportPresentation p = presentation(false, 1, files(0, 0, 0, 0, {"A", "B"}), 0);
        // The sentence about the My Tag does not reach the notes. The same fact appears in the
        // tag's own line below, as the playlist to check.
        p.report.warnings = QStringList{"B", "C", QString::fromUtf8("My Tag “Warm” is used by a smart playlist"), "A"};
        TagDeleteItem warm;
        warm.name = QStringLiteral("Warm");
        warm.smartPlaylists = {QStringLiteral("Peak")};
        // Neither a name nor playlists are set, which must give "(unnamed)" and an empty playlist
        // note. The count of 1250 checks the thousands separator.
        TagDeleteItem unnamed;
        unnamed.affectedTracks = 1250;
        p.report.tagDeletes = QList<TagDeleteItem>{warm, unnamed};
        QCOMPARE(p.notes(), (QStringList{"A", "B", "C"}));
        const auto lines = p.tagDeleteLines();
        QCOMPARE(lines[0].detail, QString::fromUtf8("wasn’t assigned to any track"));
        QCOMPARE(lines[0].playlistNote, QString::fromUtf8("Check intelligent playlist: “Peak”"));
        QCOMPARE(lines[1].name, QStringLiteral("(unnamed)"));
        QCOMPARE(lines[1].detail, QStringLiteral("removed from 1,250 tracks"));
        QCOMPARE(lines[1].playlistNote, QString());
        // Flipping the flag on the same data changes the tense of the line, from "removed" to
        // "will be removed".
        p.isDryRun = true;
        QCOMPARE(p.tagDeleteLines()[1].detail, QStringLiteral("will be removed from 1,250 tracks"));
    }

    // The argument alone does not bring up the undo offer: a dry run refuses it even when the
    // caller passes true.
    void undoOffer()
    {
        ApplyReportPresentation p = presentation(false, 1, files(0, 0, 0, 0), 0);
        QVERIFY(p.offersUndo(true));
        QVERIFY(!p.offersUndo(false));
        p.isDryRun = true;
        QVERIFY(!p.offersUndo(true));
    }

    // The expected texts pin which lines may be missing. The reverted and the requeued counts
    // appear in each of the three texts.
    void undoResultText_data()
    {
        QTest::addColumn<UndoReport>("report");
        QTest::addColumn<qint64>("requeued");
        QTest::addColumn<QString>("text");
        // The optional counts stay unset: reverted is then printed as 0, while the lines for
        // files, trash, skipped entries and backup are left out.
        UndoReport okOnly;
        okOnly.ok = true;
        QTest::newRow("ok only") << okOnly << qint64(0) << "Reverted changes: 0\nBack in the Change List: 0";
        UndoReport full = okOnly;
        full.reverted = 5;
        // The restored rows have no line of their own in the expected text, unlike the restored
        // files below.
        full.restoredRows = 0;
        full.restoredFiles = 2;
        full.untrashed = 3;
        // Two entries with different reasons end up in one line, as a count of 2.
        full.skipped = QList<SkippedEntry>{{"a", "conflict"}, {"b", "missing"}};
        full.warnings = QStringList{"one", "two"};
        full.backupPath = "/data/backups/2026-12-19T07-00-00";
        QTest::newRow("full") << full << qint64(4)
                              << QString::fromUtf8("Reverted changes: 5\nFiles restored from backup copies: 2\n"
                                                   "Recovered from Trash: 3\nSkipped (conflict or missing): 2\n"
                                                   "Back in the Change List: 4\n"
                                                   "Backup before the undo: /data/backups/2026-12-19T07-00-00\n"
                                                   "\n⚠︎ one\n⚠︎ two");
        // A negative reverted count is printed as it is, while a negative untrashed count drops
        // its line, as 0 would. Empty lists behave like unset ones, without a stray blank line for
        // the warnings.
        UndoReport empties = okOnly;
        empties.reverted = -1;
        empties.untrashed = -2;
        empties.skipped = QList<SkippedEntry>{};
        empties.warnings = QStringList{};
        QTest::newRow("empties and negatives")
            << empties << qint64(1) << "Reverted changes: -1\nBack in the Change List: 1";
    }
    void undoResultText()
    {
        QFETCH(UndoReport, report);
        QFETCH(qint64, requeued);
        QFETCH(QString, text);
        QCOMPARE(UndoResultPresentation(UndoOutcome{report, requeued}).text, text);
        // The warning sign is followed by an invisible variation selector (U+FE0E). This check
        // fails if an editor strips it from this source, which would otherwise show up as a
        // puzzling mismatch in the "full" row.
        QVERIFY(QString::fromUtf8("⚠︎ ") == QStringLiteral("\u26A0\uFE0E "));
    }
};

QTEST_GUILESS_MAIN(TestApplyReportPresentation)
#include "tst_applyreportpresentation.moc"
