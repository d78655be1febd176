/*
 * Checks how a diagnostics report becomes plain text: the header and sections come first, then
 * recent events, then log lines, with the two lists shortened from their oldest end to fit a byte
 * budget. Sizes are measured as JSON string lengths, so a line break or an accented letter counts
 * as two bytes. Other cases cover the scrubbing of private text, the hard cap on the whole report,
 * and the wording of ages, durations, counters and UTC offsets.
 */
#include "DiagnosticsFormat.h"
#include "DiagnosticsReport.h"
#include "FeedbackDiagnostics.h"
#include "FeedbackLimits.h"

#include <QTest>

using Row = DiagnosticsReport::Row;
using Section = DiagnosticsReport::Section;

class TestDiagnosticsReport : public QObject
{
    Q_OBJECT

    static DiagnosticsReport budgetReport(const QStringList &logLines)
    {
        // Each event is 10 characters and counts as 12 bytes, so the four take 48. The short
        // header and titles keep the sums in the budget rows easy to follow.
        DiagnosticsReport report;
        report.header = QStringLiteral("H");
        report.events = {QStringLiteral("aaaaaaaaaa"), QStringLiteral("bbbbbbbbbb"), QStringLiteral("cccccccccc"),
                         QStringLiteral("dddddddddd")};
        report.logLines = logLines;
        report.eventsTitle = QStringLiteral("E");
        report.logTitle = QStringLiteral("L");
        return report;
    }

private slots:
    void workedExample()
    {
        // The fields are filled by position: header, sections, events, log lines, then the two
        // titles. A change in the order of the struct's members would break this.
        const DiagnosticsReport report{QStringLiteral("Tavrin for Linux diagnostics"),
                                       {Section{QStringLiteral("App"),
                                                {Row{QStringLiteral("version"), QStringLiteral("1.4 (52)")}},
                                                {QStringLiteral("first launch")}}},
                                       {QStringLiteral("12-24 09:15:02 rekordbox.launched")},
                                       {},
                                       QStringLiteral("Recent events"),
                                       QStringLiteral("Recent log lines")};
        // Within a section the rows come before the free lines. A blank line goes before each
        // title, an empty list is shown as "(none)", and the text doesn't end in a line break.
        QCOMPARE(report.plainText(65536),
                 QStringList({"Tavrin for Linux diagnostics", "", "== App ==", "version: 1.4 (52)", "first launch", "",
                              "== Recent events (1) ==", "12-24 09:15:02 rekordbox.launched", "",
                              "== Recent log lines (0) ==", "(none)"})
                     .join(QLatin1Char('\n')));
    }

    void emptyReportAndEmptySection()
    {
        // Even an empty report keeps its frame. The two leading line breaks follow the empty
        // header, and the empty titles leave two spaces before "(0)".
        QCOMPARE(DiagnosticsReport{}.plainText(65536), QStringLiteral("\n\n==  (0) ==\n(none)\n\n==  (0) ==\n(none)"));
        DiagnosticsReport report;
        // A row without a label still gets its colon, and a line break inside a value is passed
        // through as it is.
        report.sections = {Section{QString(), {Row{QString(), QStringLiteral("v\nw")}}, {}}};
        QVERIFY(report.plainText(65536).startsWith(QStringLiteral("\n\n==  ==\n: v\nw\n\n==  (0) ==")));
    }

    void budgets_data()
    {
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QStringList>("logLines");
        QTest::addColumn<QString>("expected");
        const QStringList twoLogs{QStringLiteral("l1"), QStringLiteral("l2")};
        const QStringList threeLogs{QStringLiteral("xxxxxxxx"), QStringLiteral("yyyyyyyy"), QStringLiteral("zzzzzzzz")};
        // The fixed part takes 163 bytes, which leaves 37. Three events use 36 of them, and the
        // last byte can't hold a log line of 4.
        QTest::newRow("200: events cut, log none")
            << qint64(200) << twoLogs
            << "H\n\n== E (last 3 of 4) ==\nbbbbbbbbbb\ncccccccccc\ndddddddddd\n\n== L (last 0 of 2) ==\n(none)";
        // 67 bytes are left. Events are served first and take 48; of the remaining 19, one log
        // line takes 10 and a second no longer fits. The newest line is the one that stays.
        QTest::newRow("230: all events, last log line")
            << qint64(230) << threeLogs
            << "H\n\n== E (4) ==\naaaaaaaaaa\nbbbbbbbbbb\ncccccccccc\ndddddddddd\n\n== L (last 1 of 3) ==\nzzzzzzzz";
        // The budget is smaller than the fixed part. The lists are emptied, but the header and
        // titles are still written, so the text can be longer than the budget.
        QTest::newRow("100: no room at all")
            << qint64(100) << threeLogs << "H\n\n== E (last 0 of 4) ==\n(none)\n\n== L (last 0 of 3) ==\n(none)";
        // Head 3 + 160 + events 48 + logs 30: exactly enough keeps every line.
        QTest::newRow("exact fit")
            << qint64(241) << threeLogs
            << "H\n\n== E (4) ==\naaaaaaaaaa\nbbbbbbbbbb\ncccccccccc\ndddddddddd\n\n== L (3) ==\n"
               "xxxxxxxx\nyyyyyyyy\nzzzzzzzz";
        // With nothing left over, the result is the same as with a budget that is too small.
        QTest::newRow("rest exactly 0") << qint64(163) << threeLogs
                                        << "H\n\n== E (last 0 of 4) ==\n(none)\n\n== L (last 0 of 3) ==\n(none)";
    }

    void budgets()
    {
        QFETCH(qint64, maxBytes);
        QFETCH(QStringList, logLines);
        QFETCH(QString, expected);
        QCOMPARE(budgetReport(logLines).plainText(maxBytes), expected);
    }

    void sizesAreEncodedLengths()
    {
        // Every line costs two bytes on top of its content. Ten "é" are 20 bytes in UTF-8, which
        // makes 22; a tab is escaped to two characters, which makes 4; the empty line costs 2.
        QCOMPARE(DiagnosticsReport::encodedLength({QString(10, QChar(0xE9)), QStringLiteral("\t"), QString()}),
                 22 + 4 + 2);
        QCOMPARE(DiagnosticsReport::countLabel(3, 3), QStringLiteral("3"));
        QCOMPARE(DiagnosticsReport::countLabel(0, 2), QStringLiteral("last 0 of 2"));
    }

    void linesAreScrubbedBeforeTheyAreMeasured()
    {
        DiagnosticsReport report;
        report.events = {QStringLiteral("mail dj@example.com")};
        // The row ends in "token: " with no value. The secret rule looks past the blank line for
        // one and takes the "==" that opens the next title.
        report.sections = {Section{QStringLiteral("S"), {Row{QStringLiteral("token"), QString()}}, {}},
                           Section{QStringLiteral("Next"), {}, {}}};
        const QString text = report.plainText(65536);
        QVERIFY(text.contains(QStringLiteral("\nmail [email]\n")));
        // The head is scrubbed as one text: the secret rule reaches into the next title line.
        QVERIFY2(text.contains(QStringLiteral("[removed] Next ==")), qPrintable(text));
    }

    void libraryOutsideHomeShowsNoNames()
    {
        DiagnosticsReport report;
        // The roots are worked out from the path of a track. They matter for libraries outside the
        // home folder, where the path alone doesn't show which folder names are private.
        report.libraryRoots = FeedbackDiagnostics::libraryRoots({QStringLiteral("/srv/music/alice/crate/a.flac")});
        // The database lies one folder above the track's own folder, yet "alice" must disappear
        // from its path as well.
        report.sections = {Section{QStringLiteral("Library"),
                                   {Row{QStringLiteral("Database"), QStringLiteral("/srv/music/alice/master.db")}},
                                   {}}};
        report.events = {QStringLiteral("trash /srv/music/alice/crate/a.flac")};
        report.logLines = {QStringLiteral("missing /srv/music/alice/crate/b.mp3")};
        const QString text = report.plainText(65536);
        QVERIFY2(!text.contains(QStringLiteral("alice")) && !text.contains(QStringLiteral("crate")), qPrintable(text));
        // The file name is replaced but its extension stays, so a reader can still tell the
        // format.
        QVERIFY(text.contains(QStringLiteral("/…/[file].flac")));
    }

    void capAtExactlyTheLimit()
    {
        DiagnosticsReport report;
        report.eventsTitle = QStringLiteral("E");
        report.logTitle = QStringLiteral("L");
        const QString rest = QStringLiteral("\n\n== E (0) ==\n(none)\n\n== L (0) ==\n(none)");
        // encodedLength includes the two quotes around the string. They are taken off here and
        // counted once for the whole text below, which makes the header exactly long enough to
        // reach the cap.
        const qint64 fixed = FeedbackDiagnostics::encodedLength(rest) - 2;
        // Words, so no scrub rule for long tokens touches the header.
        report.header =
            QStringLiteral("word ").repeated(20000).left(int(FeedbackLimits::maxDiagnosticsBytes - 2 - fixed));
        // The budget passed in is far above the cap, so it is the cap alone that limits the text.
        const QString text = report.plainText(1 << 30);
        QCOMPARE(FeedbackDiagnostics::encodedLength(text), FeedbackLimits::maxDiagnosticsBytes);
        QVERIFY(!text.startsWith(QStringLiteral("[truncated]")));

        // One more byte goes over the cap. The text then loses its beginning and gets a marker in
        // front, while the end, with the log section, is kept.
        report.header += QLatin1Char('w');
        const QString over = report.plainText(1 << 30);
        QVERIFY(over.startsWith(QStringLiteral("[truncated]\n")));
        QVERIFY(over.endsWith(QStringLiteral("== L (0) ==\n(none)")));
        QVERIFY(FeedbackDiagnostics::encodedLength(over) <= FeedbackLimits::maxDiagnosticsBytes);
    }

    void age_data()
    {
        QTest::addColumn<qint64>("msBeforeNow");
        QTest::addColumn<QString>("expected");
        QTest::newRow("future") << qint64(-1500) << "in the future";
        // Half a second ahead is cut to 0 seconds and doesn't yet count as the future, which
        // allows for small clock differences.
        QTest::newRow("just ahead") << qint64(-500) << "0 s ago";
        QTest::newRow("89 s") << qint64(89000) << "89 s ago";
        // Minutes start at 90 seconds, not at 60, and units are rounded down, so 90 s is "1 min
        // ago".
        QTest::newRow("90 s") << qint64(90000) << "1 min ago";
        QTest::newRow("5399 s") << qint64(5399000) << "89 min ago";
        // Hours start at 90 minutes: 5400 s is one and a half hours and is shown as 1.
        QTest::newRow("5400 s") << qint64(5400000) << "1 h ago";
        QTest::newRow("172799 s") << qint64(172799000) << "47 h ago";
        // Days start at 48 hours, so "1 d ago" doesn't occur.
        QTest::newRow("172800 s") << qint64(172800000) << "2 d ago";
    }

    void age()
    {
        QFETCH(qint64, msBeforeNow);
        QFETCH(QString, expected);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        // A negative row value puts the time after now. Both times are fixed, so the real clock
        // plays no part.
        QCOMPARE(DiagnosticsFormat::age(now.addMSecs(-msBeforeNow), now), expected);
        QCOMPARE(DiagnosticsFormat::age(std::nullopt, now), QStringLiteral("never"));
    }

    void duration_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("negative") << -5.0 << "0 s";
        QTest::newRow("89.9") << 89.9 << "89 s";
        QTest::newRow("90") << 90.0 << "1 min";
        QTest::newRow("3599") << 3599.0 << "59 min";
        // Durations change to hours at 60 minutes, unlike ages, because the minutes are still
        // shown beside the hours.
        QTest::newRow("3600") << 3600.0 << "1 h 0 min";
        QTest::newRow("172799") << 172799.0 << "47 h 59 min";
        QTest::newRow("172800") << 172800.0 << "2 d 0 h";
        // Two days are 172800 s; the other 27200 s are 7.6 hours and are cut to 7.
        QTest::newRow("200000") << 200000.0 << "2 d 7 h";
    }

    void duration()
    {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(DiagnosticsFormat::duration(seconds), expected);
    }

    void countersAndOffsets()
    {
        QCOMPARE(DiagnosticsFormat::counters({}), QStringLiteral("none"));
        // Counters at zero are left out, and a list of nothing but zeros reads like an empty one.
        QCOMPARE(DiagnosticsFormat::counters({{QStringLiteral("z"), 0}}), QStringLiteral("none"));
        // Capitals sort before small letters, so "B" comes first. Negative values are shown, since
        // the filter drops just zeros.
        QCOMPARE(DiagnosticsFormat::counters({{QStringLiteral("b"), 2},
                                              {QStringLiteral("a"), 1},
                                              {QStringLiteral("c"), 0},
                                              {QStringLiteral("B"), -1}}),
                 QStringLiteral("B -1, a 1, b 2"));
        QCOMPARE(DiagnosticsFormat::utcOffsetSeconds(3600), QStringLiteral("UTC+01:00"));
        // -12600 s is minus 3 hours 30 minutes. The sign has to be split off first; rounding the
        // hours down would give -4.
        QCOMPARE(DiagnosticsFormat::utcOffsetSeconds(-12600), QStringLiteral("UTC-03:30"));
        QCOMPARE(DiagnosticsFormat::utcOffsetSeconds(20700), QStringLiteral("UTC+05:45"));
        QCOMPARE(DiagnosticsFormat::utcOffsetSeconds(0), QStringLiteral("UTC+00:00"));
        // The offset depends on the date: Berlin is on summer time in July and would give +01:00
        // in winter.
        QCOMPARE(DiagnosticsFormat::utcOffset(QTimeZone(QByteArrayLiteral("Europe/Berlin")),
                                              QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC)),
                 QStringLiteral("UTC+02:00"));
    }
};

QTEST_GUILESS_MAIN(TestDiagnosticsReport)
#include "tst_diagnosticsreport.moc"
