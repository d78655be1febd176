// The review's texts: exact strings, counted nouns, summaries and notes.
#include "ReviewCopy.h"
#include "TagManagerCopy.h"

#include <QtTest>

namespace {

// Builds a summary whose count is the sum of removals, tag writes and artwork writes. withFile is
// not added, because those tracks are already among the removals: summary(2, 1, 3, 0) has a count
// of 5, not 6.
PendingSummary summary(qint64 removals, qint64 withFile, qint64 tagWrites, qint64 artwork)
{
    PendingSummary s;
    s.count = removals + tagWrites + artwork;
    s.removals = removals;
    s.removalsWithFile = withFile;
    s.fileTagWrites = tagWrites;
    s.artworkWrites = artwork;
    return s;
}

// Without the last argument the tag has no smart playlists, which the warnings filter treats
// differently from a tag that has some.
TagDeleteItem deleted(const QString &name, qint64 tracks, const QStringList &playlists = {})
{
    TagDeleteItem item;
    item.name = name;
    item.affectedTracks = tracks;
    item.smartPlaylists = playlists;
    return item;
}

// Expected as the last note whenever tracks are removed or files are written; the row with neither
// goes without it.
const QString undoNote = QStringLiteral("You can undo it all in one step afterwards.");

} // namespace

// Each table test has a _data method that fills the rows and a method of the same name that Qt
// Test runs once per row. The expected texts are written out in full, so a change of wording in
// ReviewCopy has to be repeated here. Optional results are folded into an empty string before
// comparing.
class TestReviewCopy : public QObject
{
    Q_OBJECT

private slots:
    void shortTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0 tracks") << ReviewCopy::pluralized(0, "track", "tracks") << "0 tracks";
        QTest::newRow("1 track") << ReviewCopy::pluralized(1, "track", "tracks") << "1 track";
        // pluralized writes the number without a thousands separator, unlike tagDeletionImpact and
        // groupedCount further down.
        QTest::newRow("1000 plain") << ReviewCopy::pluralized(1000, "track", "tracks") << "1000 tracks";
        // With no files to move, the file part is dropped even though the trash option is on.
        QTest::newRow("detail 0 files") << ReviewCopy::removalsDetail(0, true) << "Leave rekordbox on apply";
        QTest::newRow("detail 1 trash") << ReviewCopy::removalsDetail(1, true)
                                        << QString::fromUtf8("Leave rekordbox on apply · 1 file to Trash");
        QTest::newRow("detail 3 trash") << ReviewCopy::removalsDetail(3, true)
                                        << QString::fromUtf8("Leave rekordbox on apply · 3 files to Trash");
        // When files stay, their number is not mentioned: 5 gives just "files stay".
        QTest::newRow("detail stay") << ReviewCopy::removalsDetail(5, false)
                                     << QString::fromUtf8("Leave rekordbox on apply · files stay");
        // An unset rating is an empty string and reads as 0.
        QTest::newRow("rating empty") << ReviewCopy::ratingValueText("") << "0";
        QTest::newRow("rating 4") << ReviewCopy::ratingValueText("4") << "4";
        QTest::newRow("skip conflict") << ReviewCopy::skipReasonText("conflict") << "Conflict: changed in rekordbox";
        // Codes are matched with their case, so "Conflict" is not the code "conflict" and comes
        // back as it is.
        QTest::newRow("skip Conflict kept") << ReviewCopy::skipReasonText("Conflict") << "Conflict";
        QTest::newRow("skip file_error") << ReviewCopy::skipReasonText("file_error")
                                         << QString::fromUtf8("Couldn’t write the file");
        QTest::newRow("skip limit") << ReviewCopy::skipReasonText("limit")
                                    << "rekordbox allows at most 50 tags per category";
        // An unknown code is shown unchanged rather than hidden.
        QTest::newRow("skip unknown") << ReviewCopy::skipReasonText("weird") << "weird";
        // The lead text stands alone when all three counts are zero.
        QTest::newRow("last apply lead only") << ReviewCopy::lastApplyLine("2 hours ago", 0, 0, 0) << "2 hours ago";
        // The counts are removed tracks, files in the Trash and changed files. The zero in the
        // middle drops its part, separator included.
        QTest::newRow("last apply all") << ReviewCopy::lastApplyLine("2 hours ago", 3, 0, 1)
                                        << QString::fromUtf8("2 hours ago · 3 removed · 1 file changed");
        QTest::newRow("last apply trash") << ReviewCopy::lastApplyLine("now", 2, 2, 4)
                                          << QString::fromUtf8("now · 2 removed · 2 in Trash · 4 files changed");
        // Of the five pieces the last two stay, and the ellipsis stands for the rest.
        QTest::newRow("path keep 2") << ReviewCopy::shortenedPath("/Users/dj/Music/Set/track.mp3", 2)
                                     << QString::fromUtf8("…/Set/track.mp3");
        // Keeping no pieces leaves the ellipsis and its slash.
        QTest::newRow("path keep 0") << ReviewCopy::shortenedPath("/Users/dj/track.mp3", 0) << QString::fromUtf8("…/");
        // Nothing would be cut here, so the path stays whole with its leading slash.
        QTest::newRow("path two pieces") << ReviewCopy::shortenedPath("/Set/track.mp3", 2) << "/Set/track.mp3";
        // A negative number of pieces behaves like 0.
        QTest::newRow("path negative") << ReviewCopy::shortenedPath("/a/b", -3) << QString::fromUtf8("…/");
        // Zero has a wording of its own, not "0 bytes".
        QTest::newRow("size 0") << ReviewCopy::fileSizeText(0) << "Zero KB";
        QTest::newRow("size 1") << ReviewCopy::fileSizeText(1) << "1 byte";
        QTest::newRow("size 999") << ReviewCopy::fileSizeText(999) << "999 bytes";
        // Kilobytes are shown without decimals, so 1.5 KB rounds up to 2.
        QTest::newRow("size 1500") << ReviewCopy::fileSizeText(1500) << "2 KB";
        // The unit follows from the rounded value: 999,999 bytes would round to 1000 KB, which is
        // shown as 1 MB.
        QTest::newRow("size 999999") << ReviewCopy::fileSizeText(999999) << "1 MB";
        // Megabytes keep one decimal: 1.234567 becomes 1.2.
        QTest::newRow("size 1234567") << ReviewCopy::fileSizeText(1234567) << "1.2 MB";
        // A decimal of zero is left off, so this is "5 GB" and not "5.0 GB".
        QTest::newRow("size 5e9") << ReviewCopy::fileSizeText(5000000000) << "5 GB";
        // The last argument true gives the future wording for a deletion still to come; false
        // gives the past wording. The count is grouped here.
        QTest::newRow("impact dry 1250") << ReviewCopy::tagDeletionImpact(deleted("x", 1250), true)
                                         << "will be removed from 1,250 tracks";
        QTest::newRow("impact 1") << ReviewCopy::tagDeletionImpact(deleted("x", 1), false) << "removed from 1 track";
        // Zero tracks gets a sentence of its own in both tenses instead of "0 tracks".
        QTest::newRow("impact 0 dry") << ReviewCopy::tagDeletionImpact(deleted("x", 0), true)
                                      << "not assigned to any track";
        QTest::newRow("impact 0") << ReviewCopy::tagDeletionImpact(deleted("x", 0), false)
                                  << QString::fromUtf8("wasn’t assigned to any track");
        // The bool is turned into "1" or "0" so that it fits the string column of this table.
        QTest::newRow("dropbox cloud") << QString::number(
            ReviewCopy::isDropboxPath("/Users/a/Library/CloudStorage/Dropbox/x.mp3"))
                                       << "1";
        QTest::newRow("dropbox folder") << QString::number(ReviewCopy::isDropboxPath("/Users/a/Dropbox/x.mp3")) << "1";
        // The folder name is matched with its case, so a lower-case "dropbox" does not count.
        QTest::newRow("dropbox case") << QString::number(ReviewCopy::isDropboxPath("/Users/a/dropbox/x.mp3")) << "0";
        QTest::newRow("grouped") << ReviewCopy::groupedCount(1234) << "1,234";
    }
    void shortTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void applySummary_data()
    {
        QTest::addColumn<PendingSummary>("summary");
        QTest::addColumn<bool>("trash");
        QTest::addColumn<QString>("expected"); // empty: no line
        // Neither removals nor file writes means no line at all, whatever the trash option says.
        QTest::newRow("ratings only") << summary(0, 0, 0, 0) << true << QString();
        // Every removed track has a file, so the files need no number of their own.
        QTest::newRow("3 all files trash")
            << summary(3, 3, 0, 0) << true << "3 tracks removed from rekordbox, files moved to Trash";
        QTest::newRow("1 file trash") << summary(1, 1, 0, 0) << true
                                      << "1 track removed from rekordbox, file moved to Trash";
        // Only one of the two removed tracks has a file, so the files are counted separately. Tag
        // writes follow as a second part after the middle dot.
        QTest::newRow("mixed") << summary(2, 1, 3, 0) << true
                               << QString::fromUtf8(
                                      "2 tracks removed from rekordbox, 1 file moved to Trash · 3 files get new tags");
        QTest::newRow("stay") << summary(2, 2, 0, 0) << false << "2 tracks removed from rekordbox, files stay";
        // No removed track has a file, so nothing is said about files although the trash option is
        // on.
        QTest::newRow("no file") << summary(2, 0, 0, 0) << true << "2 tracks removed from rekordbox";
        // Noun and verb both follow the count: one file "gets", where three files "get".
        QTest::newRow("singular verbs") << summary(0, 0, 1, 1) << true
                                        << QString::fromUtf8("1 file gets new tags · 1 track gets new artwork");
    }
    void applySummary()
    {
        QFETCH(PendingSummary, summary);
        QFETCH(bool, trash);
        QFETCH(QString, expected);
        // A missing line and an empty one compare alike here, which lets the table use an empty
        // string for "no line".
        QCOMPARE(ReviewCopy::applySummary(summary, trash).value_or(QString()), expected);
    }

    void applyNotes_data()
    {
        QTest::addColumn<PendingSummary>("summary");
        QTest::addColumn<bool>("trash");
        QTest::addColumn<bool>("dropbox");
        QTest::addColumn<QStringList>("expected");
        // The start of the removal note shared by both Dropbox rows; they differ in what is said
        // about the files after it.
        const QString removal2 = QStringLiteral(
            "2 tracks will be removed from the collection. Cues, beatgrids and playlist entries are lost.");
        // Dropbox is on here, but with nothing going to the Trash the backup footnote remains the
        // only note.
        QTest::newRow("edits only") << summary(0, 0, 0, 0) << true << true << QStringList{ReviewCopy::backupFootnote};
        // The track has no file, so the removal note ends without a word about audio files, even
        // with the trash option on.
        QTest::newRow("1 removal no file")
            << summary(1, 0, 0, 0) << true << false
            << QStringList{
                   ReviewCopy::backupFootnote,
                   "1 track will be removed from the collection. Cues, beatgrids and playlist entries are lost.",
                   undoNote};
        // The file sentence and the Dropbox warning are added to the removal note itself and do
        // not become separate list items.
        QTest::newRow("dropbox trash")
            << summary(2, 2, 0, 0) << true << true
            << QStringList{ReviewCopy::backupFootnote,
                           removal2
                               + " 2 audio files will be moved to the Trash. Files in Dropbox disappear on all "
                                 "devices (Dropbox keeps 30 days of history).",
                           undoNote};
        // Files that stay on disk do not disappear from other devices, so the Dropbox warning is
        // left out although the flag is set.
        QTest::newRow("dropbox stay") << summary(2, 2, 0, 0) << false << true
                                      << QStringList{ReviewCopy::backupFootnote,
                                                     removal2 + " The audio files stay on disk unchanged.", undoNote};
        QTest::newRow("artwork only")
            << summary(0, 0, 0, 4) << true << false
            << QStringList{ReviewCopy::backupFootnote,
                           QString::fromUtf8("4 tracks get new artwork. Each file is backed up before it’s written."),
                           undoNote};
        // Tags and artwork share one note: the two parts are joined by a comma and the backup
        // sentence comes once.
        QTest::newRow("tags and artwork")
            << summary(0, 0, 1, 2) << true << false
            << QStringList{ReviewCopy::backupFootnote,
                           QString::fromUtf8("1 audio file gets new tags, 2 tracks get new artwork. Each file is "
                                             "backed up before it’s written."),
                           undoNote};
    }
    void applyNotes()
    {
        QFETCH(PendingSummary, summary);
        QFETCH(bool, trash);
        QFETCH(bool, dropbox);
        QFETCH(QStringList, expected);
        // Comparing the whole list fixes the order too: footnote first, undo note last.
        QCOMPARE(ReviewCopy::applyNotes(summary, trash, dropbox), expected);
    }

    void confirmationMessageEndsWithCloudWarning()
    {
        // The last argument adds the cloud warning as a closing paragraph of its own, set off by a
        // blank line.
        const QString message = ReviewCopy::applyConfirmationMessage(summary(1, 1, 0, 0), true, false, true);
        QVERIFY(message.endsWith(QStringLiteral("\n\n") + ReviewCopy::cloudSyncWarning));
        QVERIFY(message.startsWith(ReviewCopy::backupFootnote + QStringLiteral("\n\n")));
        // With a single note and no warning the message is exactly that note, without blank lines
        // after it.
        QCOMPARE(ReviewCopy::applyConfirmationMessage(summary(0, 0, 0, 0), true, false, false),
                 ReviewCopy::backupFootnote);
    }

    void playlistNote_data()
    {
        QTest::addColumn<QStringList>("playlists");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("one") << QStringList{"Peak"} << QString::fromUtf8("Check intelligent playlist: “Peak”");
        // The last two names are joined by "and" without a comma.
        QTest::newRow("two") << QStringList{"A", "B"} << QString::fromUtf8("Check intelligent playlists: “A” and “B”");
        QTest::newRow("five") << QStringList{"A", "B", "C", "D", "E"}
                              << QString::fromUtf8("Check intelligent playlists: “A”, “B”, “C”, “D” and “E”");
        // Up to five names are written out. Of seven, the first five appear and the other two are
        // only counted.
        QTest::newRow("seven") << QStringList{"A", "B", "C", "D", "E", "F", "G"}
                               << QString::fromUtf8("Check intelligent playlists: “A”, “B”, “C”, “D”, “E” and 2 more");
    }
    void playlistNote()
    {
        QFETCH(QStringList, playlists);
        QFETCH(QString, expected);
        QCOMPARE(ReviewCopy::intelligentPlaylistNote(deleted("Warmup", 3, playlists)).value_or(QString()), expected);
    }

    void warningsFilter_data()
    {
        QTest::addColumn<QList<TagDeleteItem>>("deletes");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QStringList>("expected");
        // These texts vary the language, the quotation marks and the word for the playlists, since
        // the filter has to recognise each of the forms.
        const QString english = QString::fromUtf8("My Tag “Warmup” was used by 2 Intelligent Playlists");
        const QString smart = QString::fromUtf8("My Tag “Warmup” in smart playlist Peak");
        const QString german = QString::fromUtf8("Das My Tag „Warmup“ wurde in 2 intelligenten Playlists verwendet");
        const QString germanOther =
            QString::fromUtf8("Das My Tag „Other“ wurde in 2 intelligenten Playlists verwendet");
        const QString unrelated = QStringLiteral("Backup took long");
        // The deleted tag has no playlists, so a warning that names it is kept.
        QTest::newRow("no tag with playlists") << QList<TagDeleteItem>{deleted("Warmup", 1)}
                                               << QStringList{english, unrelated} << QStringList{english, unrelated};
        // "Warmup" has a playlist, so its three warnings go in either language. The one about
        // "Other" stays, because that tag is not among the deleted ones, and the remaining
        // warnings keep their order.
        QTest::newRow("drops both languages")
            << QList<TagDeleteItem>{deleted("Warmup", 1, {"P"})}
            << QStringList{english, unrelated, german, smart, germanOther} << QStringList{unrelated, germanOther};
        QTest::newRow("empty") << QList<TagDeleteItem>{deleted("Warmup", 1, {"P"})} << QStringList{} << QStringList{};
    }
    void warningsFilter()
    {
        QFETCH(QList<TagDeleteItem>, deletes);
        QFETCH(QStringList, warnings);
        QFETCH(QStringList, expected);
        QCOMPARE(ReviewCopy::warningsExcludingTagDeletes(warnings, deletes), expected);
    }
};

QTEST_GUILESS_MAIN(TestReviewCopy)
#include "tst_reviewcopy.moc"
