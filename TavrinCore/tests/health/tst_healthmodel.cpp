/*
 * Checks the value types that make up a health report: metric ids and equality, score levels,
 * percentages, lookups in a report and the JSON form of the enums. Most slots build their own
 * values with literal numbers, so rounding, limits and empty cases can be read off the rows. The
 * icon test goes further and follows symbol names from LibraryHealthCopy into SymbolNames, so a
 * symbol added on one side without the other fails here.
 */
#include "HealthLevel.h"
#include "HealthReport.h"
#include "SymbolNames.h"
#include "LibraryHealthCopy.h"

#include <QJsonValue>
#include <QTest>

// Allows a HealthLevel column in the levels table.
Q_DECLARE_METATYPE(HealthLevel)

namespace {

// Leaves open what the tests vary, the metric, counts and points. Pillar, severity and action are
// placeholders, and the braces must follow the field order of HealthFinding.
HealthFinding finding(const HealthMetric &metric, qint64 affected, qint64 applicable, double maxPoints,
                      double lostPoints)
{
    return {metric,
            HealthPillar::foundation,
            affected,
            applicable,
            {},
            HealthSeverity::low,
            HealthAction::openTagManager(),
            maxPoints,
            lostPoints};
}

} // namespace

class TestHealthModel : public QObject
{
    Q_OBJECT

private slots:
    void metricIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing file") << HealthMetric::missing(MissingField::file).id() << "missing:file";
        QTest::newRow("missing bpm") << HealthMetric::missing(MissingField::bpm).id() << "missing:bpm";
        // The id is built from the category id and leaves out the name, so renaming a category
        // doesn't change it.
        QTest::newRow("missing tag") << HealthMetric::missingTag("7", "Mood").id() << "missingTag:7";
        QTest::newRow("duplicates") << HealthMetric::duplicates().id() << "duplicates";
        QTest::newRow("no tags") << HealthMetric::noTagsDefined().id() << "noTagsDefined";
        QTest::newRow("genre variants") << HealthMetric::genreVariants().id() << "genreVariants";
    }
    void metricIds()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(id, expected);
    }

    // Id and equality answer different questions: metrics for the same category share an id, yet
    // they are unequal once the name differs. Code that looks up by metric has to use the current
    // name.
    void missingTagEqualityTakesTheName()
    {
        const HealthMetric mood = HealthMetric::missingTag("7", "Mood");
        const HealthMetric vibe = HealthMetric::missingTag("7", "Vibe");
        QCOMPARE(mood.id(), vibe.id());
        QVERIFY(mood != vibe);
        QVERIFY(mood == HealthMetric::missingTag("7", "Mood"));
        // Equal values must hash alike for QSet and QHash to work. Unequal hashes for mood and
        // vibe aren't demanded, as collisions are allowed.
        QCOMPARE(qHash(mood), qHash(HealthMetric::missingTag("7", "Mood")));
    }

    void levels_data()
    {
        QTest::addColumn<qint64>("score");
        QTest::addColumn<HealthLevel>("level");
        // A score below zero still maps to the lowest level instead of failing.
        QTest::newRow("-3") << qint64(-3) << HealthLevel::beginner;
        QTest::newRow("54") << qint64(54) << HealthLevel::beginner;
        // The limits belong to the higher level: 54 is beginner and 55 advanced, 79 is advanced
        // and 80 pro.
        QTest::newRow("55") << qint64(55) << HealthLevel::advanced;
        QTest::newRow("79") << qint64(79) << HealthLevel::advanced;
        QTest::newRow("80") << qint64(80) << HealthLevel::pro;
        QTest::newRow("100") << qint64(100) << HealthLevel::pro;
    }
    void levels()
    {
        QFETCH(qint64, score);
        QFETCH(HealthLevel, level);
        QCOMPARE(healthLevel(score), level);
    }

    void findingShareAndScored()
    {
        // With nothing applicable the share is 0 instead of 3 divided by 0.
        QCOMPARE(finding(HealthMetric::duplicates(), 3, 0, 1, 1).share(), 0.0);
        QCOMPARE(finding(HealthMetric::duplicates(), 3, 12, 1, 1).share(), 0.25);
        // Being scored depends on the points a finding could cost, not on those it did: 0 possible
        // with 5 lost isn't scored, 0.1 possible with 0 lost is.
        QVERIFY(!finding(HealthMetric::duplicates(), 3, 12, 0, 5).isScored());
        QVERIFY(finding(HealthMetric::duplicates(), 3, 12, 0.1, 0).isScored());
        QCOMPARE(finding(HealthMetric::missingTag("3", "Mood"), 1, 1, 0, 0).id(), QStringLiteral("missingTag:3"));
    }

    void pillarPercent_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<qint64>("percent");
        // 12.5 rounds up to 13, while 99.4 goes down to 99, so a pillar with something left to do
        // doesn't show 100 here.
        QTest::newRow("0.125") << 0.125 << qint64(13);
        QTest::newRow("0.994") << 0.994 << qint64(99);
        QTest::newRow("1") << 1.0 << qint64(100);
        // Converting NaN to an integer is undefined in C++, so it has to be caught before the
        // conversion.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    }
    void pillarPercent()
    {
        QFETCH(double, score);
        QFETCH(qint64, percent);
        // The outer parentheses are for the macro, which would otherwise split the braces at their
        // commas.
        QCOMPARE((HealthPillarScore{HealthPillar::polish, score, 0, 0}.percent()), percent);
        QCOMPARE((HealthPillarScore{HealthPillar::polish, score, 0, 0}.id()), QStringLiteral("polish"));
    }

    void reportLookups()
    {
        HealthReport report;
        // A fresh report must answer lookups with nothing found, so callers can query it without
        // checking first.
        QVERIFY(report.isEmpty());
        QVERIFY(report.duplicateTrackIDs().isEmpty());
        QVERIFY(!report.pillarScore(HealthPillar::foundation));
        QVERIFY(!report.finding(HealthMetric::duplicates()));

        report.trackCount = 5;
        report.duplicateGroups = {{"1", "2"}, {"3", "4", "5"}};
        report.findings = {finding(HealthMetric::missingTag("7", "Mood"), 1, 5, 1, 1)};
        report.pillars = {{HealthPillar::organization, 0.5, 1, 2}};
        QVERIFY(!report.isEmpty());
        // The groups are flattened into one set of their five ids.
        QCOMPARE(report.duplicateTrackIDs(), (QSet<QString>{"1", "2", "3", "4", "5"}));
        QVERIFY(report.finding(HealthMetric::missingTag("7", "Mood")));
        // The lookup compares whole metrics, so the same category id under another name finds
        // nothing.
        QVERIFY(!report.finding(HealthMetric::missingTag("7", "Vibe")));
        QCOMPARE(report.pillarScore(HealthPillar::organization)->checksTotal, 2);
        QVERIFY(!report.pillarScore(HealthPillar::polish));

        HealthReport same = report;
        QCOMPARE(same, report);
        QCOMPARE(qHash(same), qHash(report));
        // Changes one field deep inside the copy, which proves that equality reaches into the
        // findings. QList detaches on write, so the original report keeps its value.
        same.findings.first().lostPoints = 0.5;
        QVERIFY(same != report);
    }

    void genreGroupId()
    {
        QCOMPARE(GenreVariantGroup{}.id(), QString());
        // The first spelling gives the group its id, so a different order of spellings would
        // change it.
        QCOMPARE((GenreVariantGroup{{{"Techno", 5}, {"techno", 3}}}.id()), QStringLiteral("Techno"));
    }

    void enumJson()
    {
        QCOMPARE(healthPillarFromJson(QJsonValue("polish")).value(), HealthPillar::polish);
        // Names are matched with their exact case.
        QVERIFY(!healthPillarFromJson(QJsonValue("Polish")));
        QCOMPARE(toJson(HealthPillar::organization), QJsonValue("organization"));
        QCOMPARE(healthLevelFromJson(QJsonValue("pro")).value(), HealthLevel::pro);
        QVERIFY(!healthLevelFromJson(QJsonValue(2)));
        QCOMPARE(healthHintFromJson(QJsonValue("unifyGenres")).value(), HealthHint::unifyGenres);
        QVERIFY(!healthHintFromJson(QJsonValue("unify")));
        // Severity is stored as a number, unlike the other enums here, which use their names.
        QCOMPARE(healthSeverityFromJson(QJsonValue(3)).value(), HealthSeverity::high);
        QCOMPARE(toJson(HealthSeverity::medium), QJsonValue(2));
        QVERIFY(!healthSeverityFromJson(QJsonValue(4)));
        QVERIFY(!healthSeverityFromJson(QJsonValue(-1)));
        // A fraction must be refused, not cut down to 1, and a name isn't accepted in place of the
        // number.
        QVERIFY(!healthSeverityFromJson(QJsonValue(1.5)));
        QVERIFY(!healthSeverityFromJson(QJsonValue("low")));
        // Severities are compared by rank, so their declaration order carries meaning.
        QVERIFY(HealthSeverity::optional < HealthSeverity::low && HealthSeverity::medium < HealthSeverity::high);
    }

    void pillarWeightsAddUp()
    {
        double sum = 0;
        for (const HealthPillar pillar : allHealthPillars())
            sum += weight(pillar);
        // QCOMPARE allows a tiny relative difference for doubles, so rounding in the sum doesn't
        // fail the test.
        QCOMPARE(sum, 1.0);
        QCOMPARE(weight(HealthPillar::organization), 0.35);
    }

    // Every symbol the health texts and the missing fields name has an icon.
    void everySymbolHasAnIcon()
    {
        // Names are gathered first and checked in one loop at the end. Pillars and missing fields
        // come from their full lists, so new ones are picked up here without an edit.
        QStringList symbols;
        for (const HealthPillar pillar : allHealthPillars())
            symbols << LibraryHealthCopy::pillarSymbol(pillar);
        for (const MissingField field : allMissingFields())
            symbols << LibraryHealthCopy::metricSymbol(HealthMetric::missing(field));
        // These metrics are listed by hand, so a new kind has to be added here to be covered. The
        // same goes for the actions below.
        for (const HealthMetric &metric :
             {HealthMetric::missingTag("1", "A"), HealthMetric::noTagsDefined(), HealthMetric::untagged(),
              HealthMetric::artistInTitle(), HealthMetric::duplicates(), HealthMetric::genreVariants()})
            symbols << LibraryHealthCopy::metricSymbol(metric);
        for (const HealthAction &action : {HealthAction::deckFilter({}), HealthAction::enrich({}),
                                           HealthAction::hint(HealthHint::unifyGenres), HealthAction::openTagManager()})
            symbols << LibraryHealthCopy::actionSymbol(action);
        // The message prints the symbol, since the line number of a failure inside a loop wouldn't
        // tell which one lacks an icon.
        for (const QString &symbol : symbols)
            QVERIFY2(!SymbolNames::iconName(symbol).isEmpty(), qPrintable(symbol));
        // The loop above depends on this: an unknown symbol must give an empty name, or a missing
        // icon would go unnoticed.
        QCOMPARE(SymbolNames::iconName("no.such.symbol"), QString());
    }
};

// Runs without a GUI: icons are checked by name and never loaded. The moc include must stay below
// the class that it describes.
QTEST_GUILESS_MAIN(TestHealthModel)
#include "tst_healthmodel.moc"
