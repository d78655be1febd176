#include "LibraryHealth.h"

#include <QTest>
#include <functional>

Q_DECLARE_METATYPE(HealthPillar)
Q_DECLARE_METATYPE(HealthSeverity)
Q_DECLARE_METATYPE(HealthLevel)

namespace {

// A track that passes every check: distinct title, every field set, in the
// playlist "pl", tagged in categories "c1" and "c2".
Track complete(int i)
{
    Track t;
    t.id = QString::number(i);
    t.title = QStringLiteral("Song %1").arg(i);
    t.artist = QStringLiteral("Anna");
    t.genre = QStringLiteral("House");
    t.album = QStringLiteral("Album");
    t.bpm = 124;
    t.rating = 3;
    t.colorID = QStringLiteral("1");
    t.comment = QStringLiteral("8A - 6");
    t.key = QStringLiteral("8A");
    t.location = QStringLiteral("/Music/%1.mp3").arg(i);
    t.artworkPath = QStringLiteral("/art/%1.jpg").arg(i);
    t.lengthSeconds = 200 + i * 10;
    t.tagIDs = {QStringLiteral("t1"), QStringLiteral("t2")};
    t.anlzDat = QStringLiteral("/anlz/%1.DAT").arg(i);
    t.cues = QList<RBCue>{RBCue{}};
    t.hasLocalFile = true;
    t.label = QStringLiteral("Label");
    t.year = 2020;
    return t;
}

QList<Track> library(int count, const std::function<void(int, Track &)> &change = {})
{
    QList<Track> tracks;
    for (int i = 0; i < count; ++i) {
        Track t = complete(i);
        if (change)
            change(i, t);
        tracks.append(t);
    }
    return tracks;
}

TagCategory category(const QString &id, int seq, const QList<QString> &tagIDs)
{
    TagCategory c{id, QStringLiteral("Cat ") + id, seq, {}};
    for (const QString &tag : tagIDs)
        c.tags.append(TagDef{tag, tag, 0});
    return c;
}

const QList<TagCategory> kTwoCategories{category("c1", 0, {"t1"}), category("c2", 1, {"t2"})};

QList<RBPlaylist> playlistOf(const QList<Track> &tracks)
{
    RBPlaylist playlist;
    playlist.id = "pl";
    for (const Track &t : tracks)
        playlist.trackIDs.append(t.id);
    return {playlist};
}

HealthReport run(const QList<Track> &tracks, const QList<TagCategory> &categories = kTwoCategories,
                 const LibraryHealth::Options &options = {})
{
    return LibraryHealth::report(tracks, categories, playlistOf(tracks), {}, options);
}

constexpr double kEps = 1e-9;

} // namespace

class TestHealthScoring : public QObject
{
    Q_OBJECT

private slots:
    void perfectLibrary()
    {
        const HealthReport report = run(library(10));
        QCOMPARE(report.trackCount, 10);
        QCOMPARE(report.score, 100);
        QCOMPARE(report.level, HealthLevel::pro);
        QVERIFY(report.findings.isEmpty());
        QVERIFY(report.topRecommendations.isEmpty());
        QVERIFY(report.energyScored && report.colorScored);
        QCOMPARE(report.energyCoverage, 1.0);
        // foundation 8 checks, organization 6 and 2 categories, polish 5
        QCOMPARE(report.pillars, (QList<HealthPillarScore>{{HealthPillar::foundation, 1, 8, 8},
                                                           {HealthPillar::organization, 1, 8, 8},
                                                           {HealthPillar::polish, 1, 5, 5}}));
    }

    // 200 tracks, 20 without a key: 12/95 of foundation's half.
    void workedExampleKey()
    {
        const HealthReport report = run(library(200, [](int i, Track &t) {
            if (i % 10 == 0)
                t.key.reset();
        }));
        QCOMPARE(report.findings.size(), 1);
        const HealthFinding &key = report.findings.first();
        QCOMPARE(key.metric, HealthMetric::missing(MissingField::key));
        QCOMPARE(key.affectedCount, 20);
        QCOMPARE(key.applicableCount, 200);
        QVERIFY(qAbs(key.maxPoints - 12.0 / 95 * 0.5 * 100) < kEps);
        QVERIFY(qAbs(key.maxPoints - 6.315789473684) < 1e-9);
        QVERIFY(qAbs(key.lostPoints - 0.6315789473684) < 1e-9);
        QCOMPARE(key.severity, HealthSeverity::high);
        QCOMPARE(key.action, HealthAction::hint(HealthHint::analyzeInRekordbox));
        const HealthPillarScore foundation = *report.pillarScore(HealthPillar::foundation);
        QVERIFY(qAbs(foundation.score - (1 - 0.1 * 12.0 / 95)) < kEps);
        QCOMPARE(foundation.checksPassed, 7);
        QCOMPARE(foundation.checksTotal, 8);
        QCOMPARE(report.score, 99);
        QCOMPARE(report.level, HealthLevel::pro);
        QCOMPARE(report.topRecommendations, report.findings);
    }

    // Colour below its threshold, half the tracks without artwork.
    void workedExampleArtwork()
    {
        const HealthReport report = run(library(200, [](int i, Track &t) {
            t.colorID.reset();
            if (i % 2)
                t.artworkPath.reset();
        }));
        QVERIFY(!report.colorScored);
        const HealthFinding artwork = *report.finding(HealthMetric::missing(MissingField::artwork));
        QVERIFY(qAbs(artwork.maxPoints - 5.625) < kEps);
        QVERIFY(qAbs(artwork.lostPoints - 2.8125) < kEps);
        QCOMPARE(artwork.severity, HealthSeverity::medium);
        QCOMPARE(artwork.action, HealthAction::enrich(FilterCriterion::missing(MissingField::artwork)));
        QCOMPARE(report.pillarScore(HealthPillar::polish)->checksTotal, 4);
        const HealthFinding color = *report.finding(HealthMetric::missing(MissingField::color));
        QCOMPARE(color.severity, HealthSeverity::optional);
        QCOMPARE(color.maxPoints, 0.0);
        QCOMPARE(color.lostPoints, 0.0);
        QCOMPARE(report.findings.last(), color);
        QVERIFY(!report.topRecommendations.contains(color));
    }

    // Three categories with energy counted: 10/105 × 35 each, merged into one worth 10.
    void workedExampleThreeCategories()
    {
        const QList<TagCategory> categories{category("c1", 0, {"t1"}), category("c2", 1, {"t2"}),
                                            category("c3", 2, {"t3"})};
        const HealthReport report = run(library(4,
                                                [](int i, Track &t) {
                                                    if (i < 2)
                                                        t.tagIDs.clear();
                                                }),
                                        categories);
        for (const QString id : {"c1", "c2", "c3"}) {
            const auto f = report.finding(HealthMetric::missingTag(id, "Cat " + id));
            QVERIFY(f);
            QVERIFY(qAbs(f->maxPoints - 10.0 / 105 * 35) < kEps);
        }
        const HealthFinding &top = report.topRecommendations.first();
        QCOMPARE(top.metric, HealthMetric::untagged());
        QVERIFY(qAbs(top.maxPoints - 10) < kEps);
        QVERIFY(qAbs(top.lostPoints - 2 * 10.0 / 105 * 35) < kEps); // half of c1, half of c2, all of c3
        QCOMPARE(top.affectedTrackIDs, (QList<QString>{"0", "1"}));
        QCOMPARE(top.applicableCount, 4);
        QCOMPARE(top.severity, HealthSeverity::high); // organization, share 0.5
        QCOMPARE(top.action, HealthAction::deckFilter(FilterCriterion::untagged()));
        QCOMPARE(top.pillar, HealthPillar::organization);
    }

    void emptyReports_data()
    {
        QTest::addColumn<QList<Track>>("tracks");
        QTest::addColumn<bool>("includeMyTags");
        Track sample = complete(1);
        sample.location = "/Users/dj/Music/rekordbox/Sampler/OSC_SAMPLER/PRESET ONESHOT/NOISE.wav";
        QTest::newRow("no tracks") << QList<Track>{} << true;
        QTest::newRow("only samples, My Tags off") << QList<Track>{sample, sample} << false;
    }
    void emptyReports()
    {
        QFETCH(QList<Track>, tracks);
        QFETCH(bool, includeMyTags);
        LibraryHealth::Options options;
        options.includeMyTags = includeMyTags;
        const HealthReport report = run(tracks, kTwoCategories, options);
        HealthReport expected;
        expected.pillars = {{HealthPillar::foundation, 0, 0, 0},
                            {HealthPillar::organization, 0, 0, 0},
                            {HealthPillar::polish, 0, 0, 0}};
        QCOMPARE(report, expected);
        QVERIFY(report.myTagsIncluded);
    }

    void samplesScoredWhenNotExcluded()
    {
        Track sample = complete(1);
        sample.location = "/Users/dj/Music/rekordbox/Sampler/x.wav";
        sample.key.reset();
        LibraryHealth::Options options;
        options.excludeSamples = false;
        const HealthReport report = run({complete(0), sample}, kTwoCategories, options);
        QCOMPARE(report.trackCount, 2);
        QCOMPARE(report.finding(HealthMetric::missing(MissingField::key))->affectedTrackIDs, QList<QString>{"1"});
    }

    void excludedTrackTakesNoPart()
    {
        Track twin = complete(0);
        twin.id = "twin";
        twin.genre = "house";
        twin.tagIDs.clear();
        twin.key.reset();
        LibraryHealth::Options options;
        options.excludedTrackIDs = {"twin"};
        const HealthReport without = run({complete(0), complete(1), twin}, kTwoCategories, options);
        QCOMPARE(without.trackCount, 2);
        QCOMPARE(without.untaggedCount, 0);
        QVERIFY(without.findings.isEmpty());
        QVERIFY(without.duplicateGroups.isEmpty());
        QVERIFY(without.genreVariantGroups.isEmpty());

        const HealthReport with = run({complete(0), complete(1), twin});
        QCOMPARE(with.untaggedCount, 1);
        QCOMPARE(with.duplicateGroups, (QList<QList<QString>>{{"0", "twin"}}));
        QCOMPARE(with.finding(HealthMetric::genreVariants())->affectedTrackIDs, QList<QString>{"twin"});
        QCOMPARE(with.finding(HealthMetric::duplicates())->action,
                 HealthAction::deckFilter(FilterCriterion::duplicates()));
    }

    void noTagsDefined()
    {
        const HealthReport report = run(library(3), {category("empty", 0, {})});
        QCOMPARE(report.findings.size(), 1);
        const HealthFinding &f = report.findings.first();
        QCOMPARE(f.metric, HealthMetric::noTagsDefined());
        QCOMPARE(f.share(), 1.0);
        QCOMPARE(f.severity, HealthSeverity::high);
        QCOMPARE(f.action, HealthAction::openTagManager());
        QVERIFY(qAbs(f.maxPoints - 10) < kEps);
        // No category finding, so nothing is merged into an untagged recommendation.
        QCOMPARE(report.topRecommendations, report.findings);
    }

    void myTagsOff()
    {
        LibraryHealth::Options options;
        options.includeMyTags = false;
        const HealthReport report = run(library(4,
                                                [](int i, Track &t) {
                                                    if (i == 0)
                                                        t.tagIDs.clear();
                                                }),
                                        kTwoCategories, options);
        QVERIFY(!report.myTagsIncluded);
        QCOMPARE(report.untaggedCount, 1);
        QVERIFY(report.findings.isEmpty());
        QCOMPARE(report.pillarScore(HealthPillar::organization)->checksTotal, 6);
    }

    void tagsOfNoCategoryAreNotUntagged()
    {
        const HealthReport report = run(library(2, [](int i, Track &t) {
            if (i == 0)
                t.tagIDs = {"stray"};
        }));
        QCOMPARE(report.untaggedCount, 0);
        QCOMPARE(report.finding(HealthMetric::missingTag("c1", "Cat c1"))->affectedTrackIDs, QList<QString>{"0"});
        QCOMPARE(report.finding(HealthMetric::missingTag("c2", "Cat c2"))->affectedTrackIDs, QList<QString>{"0"});
        // Untagged list empty: the merged recommendation stays a category finding, with summed points.
        const HealthFinding &top = report.topRecommendations.first();
        QCOMPARE(top.metric, HealthMetric::missingTag("c1", "Cat c1"));
        QVERIFY(qAbs(top.maxPoints - 2 * 15.0 / 105 * 35) < kEps);
    }

    void tagListedTwiceBelongsToTheLaterCategory()
    {
        // "t1" is listed by both; it counts for c2 only, so c1 misses everywhere.
        const QList<TagCategory> categories{category("c1", 0, {"t1"}), category("c2", 1, {"t1", "t2"})};
        const HealthReport report = run(library(2), categories);
        QCOMPARE(report.finding(HealthMetric::missingTag("c1", "Cat c1"))->affectedCount, 2);
        QVERIFY(!report.finding(HealthMetric::missingTag("c2", "Cat c2")));
    }

    void unknownTempoIsMissing()
    {
        const HealthReport report = run(library(3, [](int i, Track &t) {
            if (i == 0)
                t.bpm = std::numeric_limits<double>::quiet_NaN();
            if (i == 1)
                t.bpm = -1;
        }));
        QCOMPARE(report.finding(HealthMetric::missing(MissingField::bpm))->affectedTrackIDs,
                 (QList<QString>{"0", "1"}));
    }

    void energyThresholdBoundary_data()
    {
        QTest::addColumn<int>("withEnergy");
        QTest::addColumn<bool>("scored");
        QTest::newRow("at threshold") << 2 << true;
        QTest::newRow("below threshold") << 1 << false;
    }
    void energyThresholdBoundary()
    {
        QFETCH(int, withEnergy);
        QFETCH(bool, scored);
        const HealthReport report = run(library(10, [&](int i, Track &t) {
            if (i >= withEnergy)
                t.comment = "no energy";
        }));
        QCOMPARE(report.energyScored, scored);
        const HealthFinding energy = *report.finding(HealthMetric::missing(MissingField::energy));
        QCOMPARE(energy.severity, scored ? HealthSeverity::high : HealthSeverity::optional);
        QCOMPARE(energy.isScored(), scored);
        QCOMPARE(report.pillarScore(HealthPillar::organization)->checksTotal, scored ? 8 : 7);
        QCOMPARE(report.topRecommendations.contains(energy), scored);
    }

    void fileCheckCountsLocalFilesOnly()
    {
        const HealthReport report = run(library(4, [](int i, Track &t) {
            if (i == 0)
                t.fileType = 19; // streaming, marked absent: not a missing file
            if (i == 1)
                t.location = "spotify:track:1";
            if (i <= 2)
                t.hasLocalFile = false;
        }));
        const HealthFinding file = *report.finding(HealthMetric::missing(MissingField::file));
        QCOMPARE(file.affectedTrackIDs, QList<QString>{"2"});
        QCOMPARE(file.applicableCount, 2);
        QCOMPARE(file.action, HealthAction::hint(HealthHint::relocateInRekordbox));
    }

    void pendingPlaylistMembersCount()
    {
        const QList<Track> tracks = library(3);
        const HealthReport outside = LibraryHealth::report(tracks, kTwoCategories, {}, {});
        QCOMPARE(outside.finding(HealthMetric::missing(MissingField::playlist))->affectedCount, 3);
        RBPlaylist folder;
        folder.kind = RBPlaylist::Kind::folder;
        folder.trackIDs = {"0"};
        RBPlaylist smart;
        smart.kind = RBPlaylist::Kind::smart;
        smart.trackIDs = {"1"};
        const HealthReport inside = LibraryHealth::report(tracks, kTwoCategories, {folder, smart}, {"2"});
        QCOMPARE(inside.finding(HealthMetric::missing(MissingField::playlist))->affectedTrackIDs, QList<QString>{"0"});
    }

    void snapshotFormAppliesTransform()
    {
        Snapshot snapshot;
        snapshot.tracks = library(5);
        snapshot.categories = kTwoCategories;
        snapshot.playlists = playlistOf(snapshot.tracks);
        QCOMPARE(LibraryHealth::report(snapshot, {}, {}).score, 100);
        const HealthReport edited = LibraryHealth::report(snapshot,
                                                          [](const Track &t) {
                                                              Track copy = t;
                                                              copy.rating = 0;
                                                              return copy;
                                                          },
                                                          {});
        QCOMPARE(edited.finding(HealthMetric::missing(MissingField::rating))->action,
                 HealthAction::deckFilter(FilterCriterion::rating(0)));
        QCOMPARE(edited, LibraryHealth::report(library(5, [](int, Track &t) { t.rating = 0; }), kTwoCategories,
                                               snapshot.playlists, {}));
    }

    void equalMergeKeepsTheEarlierFinding()
    {
        const QList<HealthFinding> findings{
            {HealthMetric::missingTag("a", "A"),
             HealthPillar::organization,
             1,
             4,
             {"1"},
             HealthSeverity::low,
             HealthAction::openTagManager(),
             2,
             1},
            {HealthMetric::missingTag("b", "B"),
             HealthPillar::organization,
             1,
             4,
             {"2"},
             HealthSeverity::low,
             HealthAction::openTagManager(),
             2,
             1},
        };
        const QList<HealthFinding> top = LibraryHealth::topRecommendations(findings, {}, 4);
        QCOMPARE(top.size(), 1);
        QCOMPARE(top.first().metric, HealthMetric::missingTag("a", "A"));
        QCOMPARE(top.first().maxPoints, 4.0);
        QCOMPARE(top.first().lostPoints, 2.0);
    }

    void recommendationsCutToThree()
    {
        const HealthReport four = run(library(10, [](int i, Track &t) {
            if (i == 0) {
                t.key.reset();
                t.bpm = 0;
                t.anlzDat.reset();
                t.artist.reset();
            }
        }));
        QCOMPARE(four.findings.size(), 4);
        QCOMPARE(four.topRecommendations.size(), 3);
        QCOMPARE(four.topRecommendations.first().metric, HealthMetric::missing(MissingField::artist));
    }

    void severityThresholds_data()
    {
        QTest::addColumn<HealthPillar>("pillar");
        QTest::addColumn<double>("share");
        QTest::addColumn<HealthSeverity>("severity");
        const auto row = [](const char *name, HealthPillar p, double s, HealthSeverity v) {
            QTest::newRow(name) << p << s << v;
        };
        using P = HealthPillar;
        using S = HealthSeverity;
        row("foundation 0.1", P::foundation, 0.1, S::high);
        row("foundation below 0.1", P::foundation, 0.0999, S::medium);
        row("foundation 0.02", P::foundation, 0.02, S::medium);
        row("foundation below 0.02", P::foundation, 0.0199, S::low);
        row("organization 0.5", P::organization, 0.5, S::high);
        row("organization below 0.5", P::organization, 0.4999, S::medium);
        row("organization 0.15", P::organization, 0.15, S::medium);
        row("organization below 0.15", P::organization, 0.1499, S::low);
        row("polish 0.6", P::polish, 0.6, S::high);
        row("polish below 0.6", P::polish, 0.5999, S::medium);
        row("polish 0.25", P::polish, 0.25, S::medium);
        row("polish below 0.25", P::polish, 0.2499, S::low);
    }
    void severityThresholds()
    {
        QFETCH(HealthPillar, pillar);
        QFETCH(double, share);
        QFETCH(HealthSeverity, severity);
        QCOMPARE(LibraryHealth::severity(pillar, share), severity);
    }

    // Shares made by the run itself land exactly on the boundaries.
    void severityFromRun()
    {
        const HealthReport report = run(library(100, [](int i, Track &t) {
            if (i < 10)
                t.key.reset();
            if (i < 2)
                t.bpm = 0;
            if (i < 1)
                t.artist = "";
        }));
        QCOMPARE(report.finding(HealthMetric::missing(MissingField::key))->severity, HealthSeverity::high);
        QCOMPARE(report.finding(HealthMetric::missing(MissingField::bpm))->severity, HealthSeverity::medium);
        QCOMPARE(report.finding(HealthMetric::missing(MissingField::artist))->severity, HealthSeverity::low);
    }

    void roundedScore_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<qint64>("score");
        QTest::addColumn<HealthLevel>("level");
        QTest::newRow("79.5") << 0.795 << qint64(80) << HealthLevel::pro;
        QTest::newRow("54.5") << 0.545 << qint64(55) << HealthLevel::advanced;
        QTest::newRow("below 0") << -0.2 << qint64(0) << HealthLevel::beginner;
        QTest::newRow("above 1") << 1.2 << qint64(100) << HealthLevel::pro;
    }
    void roundedScore()
    {
        QFETCH(double, total);
        QFETCH(qint64, score);
        QFETCH(HealthLevel, level);
        QCOMPARE(LibraryHealth::roundedScore(total), score);
        QCOMPARE(healthLevel(LibraryHealth::roundedScore(total)), level);
    }
};

QTEST_GUILESS_MAIN(TestHealthScoring)
#include "tst_healthscoring.moc"
