/*
 * Checks the user-facing texts that LibraryHealthCopy builds for metrics, findings, actions,
 * pillars and levels. In the counts table the rows call the text functions themselves and store
 * the finished text, while the weight and title tables store inputs and leave the call to the test
 * body. The remaining slots compare directly, mostly where a function may return no text or
 * depends on a report. A small helper fills in the parts of a finding that a given check doesn't
 * care about.
 */
#include "LibraryHealthCopy.h"

#include <QLocale>
#include <QTest>

using namespace LibraryHealthCopy;

// Test tables keep their cells by metatype, so a HealthMetric column needs this. It has to stand
// at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(HealthMetric)

namespace {

// The braces fill HealthFinding by position, so the order here must follow its fields. Pillar and
// severity are fixed, and the defaults describe one affected track out of one, with its whole
// single point lost.
HealthFinding finding(const HealthMetric &metric, const HealthAction &action, qint64 affected = 1,
                      qint64 applicable = 1, double maxPoints = 1, double lostPoints = 1)
{
    return {metric,    HealthPillar::foundation, affected, applicable, {}, HealthSeverity::low, action, maxPoints,
            lostPoints};
}

// Used wherever a finding merely needs some action, and itself the deck filter case whose title is
// checked further down.
const HealthAction kFilter = HealthAction::deckFilter(FilterCriterion::duplicates());

} // namespace

class TestHealthCopy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the data slots, which matters because the counts rows format their
    // text while the table is built. With German as default, a function that used the default
    // locale would write 1.234.567 and fail the row that expects commas.
    void initTestCase()
    {
        // Numbers must not follow the user's locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void counts_data()
    {
        // This column holds results, not inputs. That lets functions with different signatures
        // share one comparison, and a wrong text is reported under its row name.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("999") << count(999) << "999";
        QTest::newRow("1234567") << count(1234567) << "1,234,567";
        QTest::newRow("negative") << count(-1234) << "-1,234";
        // Zero takes the plural; the singular is expected for 1.
        QTest::newRow("0 tracks") << tracks(0) << "0 tracks";
        QTest::newRow("1 track") << tracks(1) << "1 track";
        QTest::newRow("1,500 tracks") << tracks(1500) << "1,500 tracks";
        QTest::newRow("analyzed") << tracksAnalyzed(1) << "1 track analyzed";
        QTest::newRow("0%") << percent(0) << "0%";
        // 0.4 percent would round to 0, which would read as if nothing were affected, so a small
        // share above zero gets its own text.
        QTest::newRow("<1%") << percent(0.004) << "<1%";
        // 12.5 rounds up to 13, so halves don't go to the even neighbour 12.
        QTest::newRow("13%") << percent(0.125) << "13%";
        QTest::newRow("100%") << percent(1) << "100%";
        QTest::newRow("nan") << percent(std::numeric_limits<double>::quiet_NaN()) << "0%";
        // 3 of 1200 is 0.25 percent, hence <1%. The total gets its thousands separator here too.
        QTest::newRow("detail") << findingDetail(finding(HealthMetric::duplicates(), kFilter, 3, 1200))
                                << "3 of 1,200 tracks · <1%";
        // With no applicable tracks the share would be 0 divided by 0; the text must still show a
        // plain 0%.
        QTest::newRow("detail without tracks")
            << findingDetail(finding(HealthMetric::duplicates(), kFilter, 0, 0)) << "0 of 0 tracks · 0%";
        // These two numbers carry no thousands separator, unlike the track counts above. The score
        // of 1 plays no part in the text, although 1000 of 1200 is a smaller share.
        QTest::newRow("checks passed") << checksPassed({HealthPillar::polish, 1, 1000, 1200})
                                       << "1000 of 1200 checks passed";
        QTest::newRow("spellings") << variantSpellings({{{"Techno", 1200}, {"techno", 3}}})
                                   << "Techno (1,200) · techno (3)";
        QTest::newRow("no spellings") << variantSpellings({}) << "";
    }
    void counts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // maxPoints decides whether the finding counts at all, and only then does lostPoints choose
    // the wording.
    void findingWeights_data()
    {
        QTest::addColumn<double>("maxPoints");
        QTest::addColumn<double>("lostPoints");
        QTest::addColumn<QString>("text");
        // The 7 lost points are ignored because a maximum of 0 means the finding isn't scored.
        QTest::newRow("not scored") << 0.0 << 7.0 << "Optional, doesn’t count toward the score";
        // 0.49 would round to 0 points, so a vague sentence replaces a promise of nothing. From
        // 0.5 on, a number is shown.
        QTest::newRow("0.49") << 5.0 << 0.49 << "Hardly affects the score";
        QTest::newRow("0.5") << 5.0 << 0.5 << "Up to 1 more point";
        QTest::newRow("1.49") << 5.0 << 1.49 << "Up to 1 more point";
        // Halves round up: 2.5 gives 3, where rounding to even would give 2.
        QTest::newRow("2.5") << 5.0 << 2.5 << "Up to 3 more points";
    }
    void findingWeights()
    {
        QFETCH(double, maxPoints);
        QFETCH(double, lostPoints);
        QFETCH(QString, text);
        QCOMPARE(findingWeight(finding(HealthMetric::duplicates(), kFilter, 1, 1, maxPoints, lostPoints)), text);
    }

    void metricTitles_data()
    {
        QTest::addColumn<HealthMetric>("metric");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        // Keeps the rows below short; each one differs just in the field.
        const auto missing = [](MissingField f) { return HealthMetric::missing(f); };
        QTest::newRow("title") << missing(MissingField::title) << "No Title"
                               << "textformat";
        QTest::newRow("bpm") << missing(MissingField::bpm) << "Missing BPM"
                             << "metronome";
        QTest::newRow("rating") << missing(MissingField::rating) << "No Rating"
                                << "star.slash";
        QTest::newRow("color") << missing(MissingField::color) << "No Color"
                               << "paintpalette";
        QTest::newRow("playlist") << missing(MissingField::playlist) << "Not in Any Playlist"
                                  << "music.note.list";
        QTest::newRow("analysis") << missing(MissingField::analysis) << "Not Analyzed"
                                  << "waveform.slash";
        QTest::newRow("file") << missing(MissingField::file) << "Missing File"
                              << "exclamationmark.triangle";
        // The title takes the category name, Mood; the id 99 must not show up in it.
        QTest::newRow("missing tag") << HealthMetric::missingTag("99", "Mood") << "No Mood Tag"
                                     << "tag.slash";
        // The expected title has curly quotes. Qt reads narrow literals as UTF-8, so the file must
        // keep that encoding for the comparison to hold.
        QTest::newRow("artist in title") << HealthMetric::artistInTitle() << "“Artist - Title” in Title Field"
                                         << "textformat.abc.dottedunderline";
        QTest::newRow("genre variants") << HealthMetric::genreVariants() << "Genre Sprawl"
                                        << "arrow.triangle.branch";
    }
    void metricTitles()
    {
        QFETCH(HealthMetric, metric);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        // QCOMPARE leaves the slot on failure, so a wrong title hides whether the symbol is right.
        QCOMPARE(metricTitle(metric), title);
        QCOMPARE(metricSymbol(metric), symbol);
    }

    void actionsAndExplanations()
    {
        // A hint has no title, which is reported as nullopt rather than as an empty text.
        QCOMPARE(actionTitle(HealthAction::hint(HealthHint::unifyGenres)), std::nullopt);
        QCOMPARE(actionTitle(kFilter), QStringLiteral("Fix Now"));
        QCOMPARE(actionSymbol(HealthAction::enrich({})), QStringLiteral("globe"));
        // Some findings speak for themselves: a missing rating has no explanation, and callers
        // must handle the nullopt.
        QCOMPARE(findingExplanation(finding(HealthMetric::missing(MissingField::rating),
                                            HealthAction::deckFilter(FilterCriterion::rating(0)))),
                 std::nullopt);
        QCOMPARE(findingExplanation(finding(HealthMetric::duplicates(), kFilter)),
                 QStringLiteral("Same artist and title, length within ±2 s. Check them in the deck and remove the "
                                "extras."));
        QCOMPARE(findingExplanation(finding(HealthMetric::missing(MissingField::file),
                                            HealthAction::hint(HealthHint::relocateInRekordbox))),
                 QStringLiteral("Relink them in rekordbox via “File → Display All Missing Files”."));
        QCOMPARE(findingExplanation(finding(HealthMetric::noTagsDefined(), HealthAction::openTagManager())),
                 QStringLiteral("My Tags let you filter tracks by style, phase and character."));
    }

    void myTagsOffChangesThreeTexts()
    {
        // Relies on a fresh report having My Tags included; just the second one is switched off.
        HealthReport on;
        HealthReport off;
        off.myTagsIncluded = false;
        QCOMPARE(pillarSubtitle(HealthPillar::organization, on),
                 QStringLiteral("Genre, My Tags, rating, playlists, cues"));
        QCOMPARE(pillarSubtitle(HealthPillar::organization, off), QStringLiteral("Genre, rating, playlists, cues"));
        // Polish doesn't mention My Tags, so its subtitle must be the same with the setting off as
        // without a report.
        QCOMPARE(pillarSubtitle(HealthPillar::polish, off), pillarSubtitle(HealthPillar::polish));
        QCOMPARE(levelHint(HealthLevel::advanced, off),
                 QStringLiteral("At this level, ratings and playlists are usually what’s missing."));
        // Leaving out the report must read the same as passing one with My Tags included.
        QCOMPARE(levelHint(HealthLevel::advanced, on), levelHint(HealthLevel::advanced));
        QCOMPARE(levelHint(HealthLevel::pro, off), QStringLiteral("Only a little left."));
        QCOMPARE(pillarWeight(HealthPillar::foundation), QStringLiteral("50% of score"));
        QCOMPARE(pillarWeight(HealthPillar::organization), QStringLiteral("35% of score"));
    }
};

// Starts a QCoreApplication without any GUI, which is enough for comparing texts. The moc include
// must follow because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestHealthCopy)
#include "tst_healthcopy.moc"
