// The setup assistant's and the best-practices guide's composed texts.
#include "onboarding/BestPracticesCopy.h"
#include "onboarding/OnboardingCopy.h"

#include <QTest>

using namespace BestPracticesCopy;
using Report = std::optional<HealthReport>;
// Rows in status_data() carry these three types, and QFETCH() matches a column to its variable
// through QMetaType. The macro specialises a global Qt template, so the declarations stay at file
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Report)
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(Status)

namespace {

// The default points, 5 possible and 2 lost, make a scored finding. Passing 0 and 0 gives an
// unscored one, which the tests expect to be left out of the finding count and to turn a check
// into "optional".
HealthFinding finding(HealthMetric metric, qint64 affected, qint64 applicable, double maxPoints = 5,
                      double lostPoints = 2)
{
    HealthFinding f;
    f.metric = std::move(metric);
    f.affectedCount = affected;
    f.applicableCount = applicable;
    f.maxPoints = maxPoints;
    f.lostPoints = lostPoints;
    return f;
}

// The first three findings become topRecommendations in the order given, with no sorting by
// points. A test that depends on the ranking has to pass its findings already ranked.
HealthReport report(qint64 tracks, QList<HealthFinding> findings, bool myTags = true)
{
    HealthReport r;
    r.trackCount = tracks;
    r.findings = findings;
    r.topRecommendations = findings.mid(0, 3);
    r.myTagsIncluded = myTags;
    return r;
}

} // namespace

// Two of the slots are table-driven: QtTest runs composed() and status() once for each row that
// the slot of the same name with _data appended has filled in.
class TestOnboardingCopy : public QObject
{
    Q_OBJECT

private slots:
    void steps()
    {
        // 0 and 6 sit just outside the five steps that progress() counts, so both ends of the raw
        // value range are covered.
        QCOMPARE(onboardingStepFromRawValue(0), std::nullopt);
        QCOMPARE(onboardingStepFromRawValue(6), std::nullopt);
        QCOMPARE(onboardingStepFromRawValue(4), OnboardingStep::tags);
        // The last step has no successor and the first no predecessor. Both calls answer with an
        // empty optional instead of wrapping round or staying put.
        QCOMPARE(next(OnboardingStep::practices), std::nullopt);
        QCOMPARE(previous(OnboardingStep::welcome), std::nullopt);
        QCOMPARE(next(OnboardingStep::library), OnboardingStep::tags);
        QCOMPARE(OnboardingCopy::progress(OnboardingStep::welcome), QString("Step 1 of 5"));
        QCOMPARE(OnboardingCopy::title(OnboardingStep::library), QString("Your Library"));
    }

    // The "actual" text is composed while the table is being built, so composed() only compares
    // two strings. A crash in a composing function therefore shows up before any row has run.
    void composed_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        using namespace OnboardingCopy;
        using TSW = OnboardingPlanner::TagStepWork;
        QTest::newRow("one track") << analysisDone(report(1, {})) << "1 Track Analyzed";
        QTest::newRow("grouped tracks") << analysisDone(report(1234, {})) << "1,234 Tracks Analyzed";
        QTest::newRow("no tracks") << analysisDone(report(0, {})) << "0 Tracks Analyzed";
        // Five tracks are affected, but no points are at stake. Alone this finding still reads "No
        // findings.", and next to a scored one the count stays at 1.
        const HealthFinding unscored = finding(HealthMetric::missing(MissingField::energy), 5, 10, 0, 0);
        QTest::newRow("no scored findings") << analysisDoneDetail(report(10, {unscored})) << "No findings.";
        QTest::newRow("one finding") << analysisDoneDetail(
            report(10, {unscored, finding(HealthMetric::duplicates(), 1, 10)}))
                                     << "1 finding across three areas.";
        QTest::newRow("two findings") << analysisDoneDetail(
            report(10, {finding(HealthMetric::untagged(), 1, 10), finding(HealthMetric::duplicates(), 1, 10)}))
                                      << "2 findings across three areas.";
        // With 0 applicable tracks there is nothing to divide by, so the share has to come out as
        // 0%. A loss of 0.2 points is too small for a point figure and gets the wording instead.
        QTest::newRow("lever, nothing applicable") << leverDetail(finding(HealthMetric::duplicates(), 1, 0, 3, 0.2))
                                                   << "1 track · 0% · Hardly affects the score";
        // 1,200 of 200,000 is 0.6%, which must read "<1%" and not be rounded to 0% or 1%.
        QTest::newRow("lever, under one percent")
            << leverDetail(finding(HealthMetric::duplicates(), 1200, 200000, 3, 1))
            << "1,200 tracks · <1% · Up to 1 more point";
        // primaryTitle() returns an optional. These rows may dereference it because each kind of
        // work used here has a title; composed() checks that none() has no title.
        QTest::newRow("confirm none") << *primaryTitle(TSW::confirmTags(0)) << "Nothing Selected";
        QTest::newRow("confirm one") << *primaryTitle(TSW::confirmTags(1)) << "Queue 1 Change";
        // The button prints the count without a thousands separator, unlike the track counts
        // above.
        QTest::newRow("confirm many") << *primaryTitle(TSW::confirmTags(1200)) << "Queue 1200 Changes";
        QTest::newRow("disable") << *primaryTitle(TSW::disableMyTags()) << "Continue Without My Tags";
        QTest::newRow("enable") << *primaryTitle(TSW::enableMyTags()) << "Use My Tags Again";
        QTest::newRow("leave one") << leaveForTagManagerMessage(1)
                                   << "1 selected change isn’t queued yet. The assistant closes when the tag "
                                      "manager opens.";
        QTest::newRow("leave many") << leaveForTagManagerMessage(3)
                                    << "3 selected changes aren’t queued yet. The assistant closes when the tag "
                                       "manager opens.";
        // The middle list is empty and must not leave a blank line. Joining with a bar shows that
        // exactly two lines come back, in the order of the lists.
        QTest::newRow("gap lines") << gapLines({{"A", "B"}, {}, {"STATUS"}}).join('|')
                                   << "No tags yet: A, B|Not covered from the recommendation: STATUS";
        QTest::newRow("unplaced") << unplaced({"CHARACTER", "STATUS"})
                                  << "No free category for CHARACTER, STATUS. rekordbox has exactly four, and "
                                     "Tavrin doesn’t create new ones or rename ones in use.";
        QTest::newRow("applied one") << applied(1) << "1 change is in the Change List.";
        // Zero takes the plural, as it does in "0 Tracks Analyzed".
        QTest::newRow("applied none") << applied(0) << "0 changes are in the Change List.";
        // A name of nothing but whitespace counts as unnamed. Standing alone the placeholder is in
        // capitals, while in front of an arrow it stays in lower case, as the blank rename row
        // shows.
        QTest::newRow("group blank") << groupTitle(" \t", std::nullopt) << "(UNNAMED)";
        // Old and new name differ only in case here, so an arrow would say nothing and just the
        // new spelling is shown.
        QTest::newRow("group case only") << groupTitle("Genre", QString("GENRE")) << "GENRE";
        QTest::newRow("group rename") << groupTitle("Genre", QString("STYLE")) << "Genre → STYLE";
        QTest::newRow("group blank rename") << groupTitle(" ", QString("STYLE")) << "(unnamed) → STYLE";
        QTest::newRow("consent") << consent("Genre", "STYLE") << "Rename “Genre” to “STYLE”";
        QTest::newRow("consent blank") << consent("  ", "STYLE") << "Rename unnamed category to “STYLE”";
        QTest::newRow("dropped") << droppedForLimit({"PEAK", "CLOSING"})
                                 << "Doesn’t fit anymore (max 50 tags per category): PEAK, CLOSING";
        QTest::newRow("renamed help") << renamedTagHelp("Dark") << "Was “Dark”. Double-click to change";
        QTest::newRow("renamed a11y") << renamedTagAccessibility("Moody", "Dark") << "Moody, renamed from Dark";
        QTest::newRow("remove") << removeCustomTag("Acid") << "Remove “Acid”";
        QTest::newRow("template") << title(OnboardingTemplate::noMyTags) << "I Don’t Use My Tags";
        QTest::newRow("welcome card") << welcomeCards().at(2).title << "Apply with Backup";
    }

    // The last two checks don't use the row. They cover results that can't be put in a text
    // column: no title at all and an empty list of lines.
    void composed()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
        QVERIFY(!OnboardingCopy::primaryTitle(OnboardingPlanner::TagStepWork::none()));
        QVERIFY(OnboardingCopy::gapLines({}).isEmpty());
    }

    // A check compares affected tracks with applicable ones. From 5% up the result is a gap
    // carrying that share, below it the result is good, and the remaining rows cover the cases
    // where no share is judged.
    void status_data()
    {
        QTest::addColumn<Check>("check");
        QTest::addColumn<Report>("source");
        QTest::addColumn<Status>("status");
        const auto genreMissing = [](qint64 affected) {
            return finding(HealthMetric::missing(MissingField::genre), affected, 1000);
        };
        QTest::newRow("no report") << Check::genre() << Report() << Status::unknown();
        // 500 of 1000 would be a clear gap, but a report without tracks says nothing about a
        // library, so the track count has to be looked at before the findings.
        QTest::newRow("empty library") << Check::genre() << Report(report(0, {genreMissing(500)})) << Status::unknown();
        QTest::newRow("never judged") << Check::none() << Report(report(10, {})) << Status::unknown();
        QTest::newRow("4.9 percent is good")
            << Check::genre() << Report(report(1000, {genreMissing(49)})) << Status::good();
        // 50 of 1000 is exactly 0.05 and already a gap, so the limit belongs to the gap side. The
        // row before it, with 49 of 1000, pins the other side.
        QTest::newRow("5 percent is a gap")
            << Check::genre() << Report(report(1000, {genreMissing(50)})) << Status::gap(0.05);
        // 60 of 1000 is 0.06 and 300 of 1000 is 0.3. The larger share is reported, not the sum of
        // 0.36.
        QTest::newRow("worse of the genre findings")
            << Check::genre()
            << Report(report(1000, {genreMissing(60), finding(HealthMetric::genreVariants(), 300, 1000)}))
            << Status::gap(0.3);
        QTest::newRow("no finding is good")
            << Check::fields({MissingField::bpm}) << Report(report(10, {})) << Status::good();
        // 9 of 10 would be a gap of 0.9 if the finding were scored. Having no points to lose takes
        // precedence over the share.
        QTest::newRow("unscored is optional")
            << Check::fields({MissingField::energy})
            << Report(report(10, {finding(HealthMetric::missing(MissingField::energy), 9, 10, 0, 0)}))
            << Status::optional();
        // The finding affects all ten tracks, yet the report was made without My Tags, so the
        // check is optional before any share is worked out.
        QTest::newRow("my tags off") << Check::myTags()
                                     << Report(report(10, {finding(HealthMetric::noTagsDefined(), 10, 10)}, false))
                                     << Status::optional();
        QTest::newRow("untagged does not judge my tags")
            << Check::myTags() << Report(report(10, {finding(HealthMetric::untagged(), 10, 10)})) << Status::good();
        QTest::newRow("missing tag judges my tags")
            << Check::myTags() << Report(report(10, {finding(HealthMetric::missingTag("1", "STYLE"), 5, 10)}))
            << Status::gap(0.5);
        // Label has no finding and year gives 2 of 10, hence 0.2. Album is at 9 of 10 but isn't in
        // the check's list, so it must not raise the result.
        QTest::newRow("field list") << Check::fields({MissingField::label, MissingField::year})
                                    << Report(report(10, {finding(HealthMetric::missing(MissingField::year), 2, 10),
                                                          finding(HealthMetric::missing(MissingField::album), 9, 10)}))
                                    << Status::gap(0.2);
    }

    void status()
    {
        QFETCH(Check, check);
        QFETCH(Report, source);
        QFETCH(Status, status);
        // The test slot of the same name hides the imported function inside this class, so the
        // call has to be qualified.
        QCOMPARE(BestPracticesCopy::status(check, source), status);
    }

    void texts()
    {
        // 0.4% would round to 0%, which would look like no gap at all.
        QCOMPARE(statusText(Status::gap(0.004)), QString("open for <1%"));
        QCOMPARE(statusText(Status::gap(0.25)), QString("open for 25%"));
        QCOMPARE(statusText(Status::good()), QString("good"));
        // An unknown status has no label, and callers get an empty optional for it instead of an
        // empty string.
        QCOMPARE(statusText(Status::unknown()), std::nullopt);

        QCOMPARE(sections().size(), 4);
        // The items are picked by position, so reordering sections or items points these checks at
        // other entries. Comparing the check below catches that for the My Tags item.
        const Item &myTags = sections().at(1).items.at(1);
        const Item &playlists = sections().at(3).items.at(0);
        QCOMPARE(myTags.check, Check::myTags());
        // With My Tags off two texts swap, even for a library without tracks.
        const Report off = report(0, {}, false);
        QCOMPARE(text(myTags.text, myTags.check, off), myTagsOptionalText());
        QCOMPARE(text(playlists.text, playlists.check, off),
                 QString("In this order: rekordbox analysis → rate and clean up metadata in Tavrin → build "
                         "playlists."));
        // With My Tags on, or without a report, an item keeps its own text.
        QCOMPARE(text(playlists.text, playlists.check, report(5, {})), playlists.text);
        QCOMPARE(text(myTags.text, myTags.check, std::nullopt), myTags.text);
        QCOMPARE(BestPracticesCopy::status(sections().at(3).items.at(1).check, report(5, {})), Status::unknown());
    }

    void personalLine()
    {
        QCOMPARE(BestPracticesCopy::personalLine(std::nullopt), std::nullopt);
        QCOMPARE(BestPracticesCopy::personalLine(report(0, {})), std::nullopt);
        // 49 of 1000 is 4.9%, below the same 5% limit the status uses, so nothing is named and the
        // praise line appears.
        QCOMPARE(BestPracticesCopy::personalLine(report(1000, {finding(HealthMetric::duplicates(), 49, 1000)})),
                 QString("You’ve already got the most important things covered."));
        // Playlist at 50% and STYLE at exactly 5% are named, while bpm at 4.9% is dropped. The
        // genre variants reach 90% and still don't appear; as the fourth finding they are also
        // outside topRecommendations.
        const HealthReport mixed = report(1000, {finding(HealthMetric::missing(MissingField::playlist), 500, 1000),
                                                 finding(HealthMetric::missingTag("1", "STYLE"), 50, 1000),
                                                 finding(HealthMetric::missing(MissingField::bpm), 49, 1000),
                                                 finding(HealthMetric::genreVariants(), 900, 1000)});
        QCOMPARE(BestPracticesCopy::personalLine(mixed),
                 QString("Mostly missing for you: Playlist assignment (50%), STYLE tag (5%)."));
    }
};

// The tests run without an application object, so nothing in them may rely on one. The moc include
// below is needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestOnboardingCopy)
#include "tst_onboardingcopy.moc"
