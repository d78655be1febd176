#include "DeckTestSupport.h"
#include "TrackMatcher.h"

#include <QTest>
#include <functional>

using namespace DeckTest;
using C = FilterCriterion;

namespace {

struct Case {
    const char *name;
    FilterCriterion criterion;
    std::function<void(Track &)> edit;
    bool expected;
};

void none(Track &) {}

const QList<Case> &cases()
{
    static const QList<Case> all = {
        {"playlist member", C::playlist("P", "P"), [](Track &t) { t.id = "in"; }, true},
        {"playlist non-member", C::playlist("P", "P"), none, false},
        {"playlist unknown", C::playlist("Q", "Q"), [](Track &t) { t.id = "in"; }, false},
        {"myTag has", C::myTag("7", "Warm"),
         [](Track &t) {
             t.tagIDs = {"3", "7"};
         },
         true},
        {"myTag lacks", C::myTag("7", "Warm"), [](Track &t) { t.tagIDs = {"8"}; }, false},
        {"missingTagIn other tag", C::missingTagIn("C", "Mood"), [](Track &t) { t.tagIDs = {"3"}; }, true},
        {"missingTagIn has one", C::missingTagIn("C", "Mood"),
         [](Track &t) {
             t.tagIDs = {"3", "2"};
         },
         false},
        {"missingTagIn untagged", C::missingTagIn("C", "Mood"), none, true},
        {"missingTagIn unknown category", C::missingTagIn("Z", "Gone"), [](Track &t) { t.tagIDs = {"1"}; }, true},
        {"genre contains", C::genreContains("house"), [](Track &t) { t.genre = "Deep House"; }, true},
        {"genre absent", C::genreContains("house"), none, false},
        {"genre accents differ", C::genreContains("cafe"), [](Track &t) { t.genre = "Café"; }, false},
        {"genre non-ASCII case", C::genreContains("CAFÉ"), [](Track &t) { t.genre = "café del mar"; }, true},
        {"genre decomposed", C::genreContains(QString::fromUtf8("caf\u00e9")),
         [](Track &t) { t.genre = QString::fromUtf8("Cafe\u0301"); }, true},
        {"genre empty text", C::genreContains(""), [](Track &t) { t.genre = "House"; }, false},
        {"bpmRange low end", C::bpmRange(120, 128), [](Track &t) { t.bpm = 120.0; }, true},
        {"bpmRange high end", C::bpmRange(120, 128), [](Track &t) { t.bpm = 128.0; }, true},
        {"bpmRange below", C::bpmRange(120, 128), [](Track &t) { t.bpm = 119.99; }, false},
        {"bpmRange above", C::bpmRange(120, 128), [](Track &t) { t.bpm = 128.01; }, false},
        {"bpmRange NaN", C::bpmRange(0, 300), [](Track &t) { t.bpm = std::nan(""); }, false},
        {"bpmExact just below", C::bpmExact(128), [](Track &t) { t.bpm = 127.01; }, true},
        {"bpmExact just above", C::bpmExact(128), [](Track &t) { t.bpm = 128.99; }, true},
        {"bpmExact one below", C::bpmExact(128), [](Track &t) { t.bpm = 127.0; }, false},
        {"bpmExact one above", C::bpmExact(128), [](Track &t) { t.bpm = 129.0; }, false},
        {"key equal", C::key("8A"), [](Track &t) { t.key = "8A"; }, true},
        {"key other case", C::key("8A"), [](Track &t) { t.key = "8a"; }, false},
        {"key absent", C::key("8A"), none, false},
        {"energy equal", C::energy(7), [](Track &t) { t.comment = "warm up - 7"; }, true},
        {"energy other", C::energy(7), [](Track &t) { t.comment = "warm up - 8"; }, false},
        {"energy absent", C::energy(7), none, false},
        {"search blanks", C::searchText("  \n"), none, true},
        {"search title", C::searchText(" intro "), [](Track &t) { t.title = "Intro Mix"; }, true},
        {"search artist", C::searchText("dj x"), [](Track &t) { t.artist = "DJ X"; }, true},
        {"search album", C::searchText("gold"), [](Track &t) { t.album = "Golden"; }, true},
        {"search nowhere", C::searchText("zzz"),
         [](Track &t) {
             t.artist = "A";
             t.album = "B";
         },
         false},
        {"artist contains", C::artistContains("x"), [](Track &t) { t.artist = "DJ X"; }, true},
        {"artist absent", C::artistContains("x"), none, false},
        {"title contains", C::titleContains("tit"), none, true},
        {"title lacks", C::titleContains("zzz"), none, false},
        {"rating equal", C::rating(5), [](Track &t) { t.rating = 5; }, true},
        {"rating other", C::rating(5), [](Track &t) { t.rating = 4; }, false},
        {"rating zero", C::rating(0), none, true},
        {"color none, none", C::color(std::nullopt), none, true},
        {"color none, red", C::color(std::nullopt), [](Track &t) { t.colorID = "1"; }, false},
        {"color red, red", C::color(QString("1")), [](Track &t) { t.colorID = "1"; }, true},
        {"color red, none", C::color(QString("1")), none, false},
        {"addedBefore earlier", C::addedBefore("2024-01-01"), [](Track &t) { t.dateAdded = "2023-12-31"; }, true},
        {"addedBefore same", C::addedBefore("2024-01-01"), [](Track &t) { t.dateAdded = "2024-01-01"; }, false},
        {"addedBefore undated", C::addedBefore("2024-01-01"), none, false},
        {"addedAfter same", C::addedAfter("2024-01-01"), [](Track &t) { t.dateAdded = "2024-01-01"; }, false},
        {"addedAfter later", C::addedAfter("2024-01-01"), [](Track &t) { t.dateAdded = "2024-01-02"; }, true},
        {"duplicate", C::duplicates(), [](Track &t) { t.id = "dup"; }, true},
        {"not duplicate", C::duplicates(), none, false},
        {"artist in title", C::artistInTitle(), [](Track &t) { t.title = "DJ X - Intro"; }, true},
        {"artist not in title", C::artistInTitle(), none, false},
        {"untagged", C::untagged(), none, true},
        {"tagged", C::untagged(), [](Track &t) { t.tagIDs = {"1"}; }, false},
        // What counts as missing, each field with a value on either side.
        {"no title", C::missing(MissingField::title), [](Track &t) { t.title = " \t"; }, true},
        {"title", C::missing(MissingField::title), none, false},
        {"no artist", C::missing(MissingField::artist), none, true},
        {"artist", C::missing(MissingField::artist), [](Track &t) { t.artist = "A"; }, false},
        {"no genre", C::missing(MissingField::genre), [](Track &t) { t.genre = ""; }, true},
        {"genre", C::missing(MissingField::genre), [](Track &t) { t.genre = "G"; }, false},
        {"no key", C::missing(MissingField::key), [](Track &t) { t.key = " "; }, true},
        {"key", C::missing(MissingField::key), [](Track &t) { t.key = "1A"; }, false},
        {"no bpm", C::missing(MissingField::bpm), none, true},
        {"bpm", C::missing(MissingField::bpm), [](Track &t) { t.bpm = 0.01; }, false},
        {"no rating", C::missing(MissingField::rating), none, true},
        {"rating", C::missing(MissingField::rating), [](Track &t) { t.rating = 1; }, false},
        {"no artwork", C::missing(MissingField::artwork), [](Track &t) { t.artworkPath = ""; }, true},
        {"artwork", C::missing(MissingField::artwork), [](Track &t) { t.artworkPath = "/a.jpg"; }, false},
        {"no album", C::missing(MissingField::album), none, true},
        {"album", C::missing(MissingField::album), [](Track &t) { t.album = "B"; }, false},
        {"no label", C::missing(MissingField::label), none, true},
        {"label", C::missing(MissingField::label), [](Track &t) { t.label = "L"; }, false},
        {"no year", C::missing(MissingField::year), [](Track &t) { t.year = 0; }, true},
        {"year", C::missing(MissingField::year), [](Track &t) { t.year = 1; }, false},
        {"no color", C::missing(MissingField::color), none, true},
        {"color", C::missing(MissingField::color), [](Track &t) { t.colorID = "2"; }, false},
        {"no energy", C::missing(MissingField::energy), [](Track &t) { t.comment = "- 123"; }, true},
        {"energy", C::missing(MissingField::energy), [](Track &t) { t.comment = "- 12"; }, false},
        {"no cues", C::missing(MissingField::cues), [](Track &t) { t.cues = QList<RBCue>{}; }, true},
        {"cues", C::missing(MissingField::cues), [](Track &t) { t.cues = QList<RBCue>{RBCue{}}; }, false},
        {"no playlist", C::missing(MissingField::playlist), none, true},
        {"playlist (pending add)", C::missing(MissingField::playlist), [](Track &t) { t.id = "listed"; }, false},
        {"no analysis", C::missing(MissingField::analysis), none, true},
        {"analysis", C::missing(MissingField::analysis), [](Track &t) { t.anlzDat = "/a.DAT"; }, false},
        {"file missing", C::missing(MissingField::file), [](Track &t) { t.hasLocalFile = false; }, true},
        {"file unknown", C::missing(MissingField::file), none, false},
        {"file streaming", C::missing(MissingField::file),
         [](Track &t) {
             t.hasLocalFile = false;
             t.fileType = 19;
         },
         false},
        {"file relative", C::missing(MissingField::file),
         [](Track &t) {
             t.hasLocalFile = false;
             t.location = "music/a.mp3";
         },
         false},
    };
    return all;
}

FakeLookups lookups()
{
    FakeLookups l;
    l.playlists.insert("P", {"in"});
    l.categories.insert("C", {"1", "2"});
    l.anyPlaylist = {"listed"};
    l.duplicates = {"dup"};
    return l;
}

} // namespace

class TestDeckTrackMatcher : public QObject
{
    Q_OBJECT

private slots:
    void criterion_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }

    void criterion()
    {
        QFETCH(int, index);
        const Case &c = cases()[index];
        Track t = track("t1");
        c.edit(t);
        FakeLookups l = lookups();
        QCOMPARE(TrackMatcher::matches(t, c.criterion, l), c.expected);
    }

    void combinators_data()
    {
        QTest::addColumn<bool>("orCombinator");
        QTest::addColumn<QString>("trackID");
        QTest::addColumn<int>("rating");
        QTest::addColumn<bool>("expected");
        QTest::newRow("and, all hold") << false << "inB" << 5 << true;
        QTest::newRow("and, rating fails") << false << "inB" << 4 << false;
        QTest::newRow("or, rating fails") << true << "inB" << 4 << true;
        QTest::newRow("or, outside scope") << true << "none" << 5 << false;
    }

    void combinators()
    {
        QFETCH(bool, orCombinator);
        QFETCH(QString, trackID);
        QFETCH(int, rating);
        QFETCH(bool, expected);
        FakeLookups l;
        l.playlists.insert("A", {"inA"});
        l.playlists.insert("B", {"inB"});
        const QList<FilterCriterion> criteria{C::playlist("A", "A"), C::playlist("B", "B"), C::genreContains("house"),
                                              C::rating(5)};
        const TrackMatcher matcher(criteria, orCombinator ? FilterCombinator::or_ : FilterCombinator::and_, l);
        Track t = track(trackID);
        t.genre = "Deep House";
        t.rating = rating;
        QCOMPARE(matcher.passes(t), expected);
    }

    // The matcher tries cheap criteria first; its answer must stay the one
    // of the criteria in their own order.
    void answersAsTheListInOrder()
    {
        FakeLookups l;
        l.playlists.insert("A", {"inA"});
        l.playlists.insert("B", {"inB"});
        const QList<FilterCriterion> pool{C::genreContains("house"), C::playlist("A", "A"), C::rating(5),
                                          C::playlist("B", "B"),     C::bpmRange(120, 130), C::untagged()};
        QList<Track> tracks;
        for (const QString &id : {"inA", "inB", "none"}) {
            for (int variant = 0; variant < 4; ++variant) {
                Track t = track(id);
                t.genre = variant & 1 ? "Deep House" : "Techno";
                t.rating = variant & 2 ? 5 : 3;
                t.bpm = variant == 3 ? 140 : 124;
                if (variant == 2)
                    t.tagIDs = {"7"};
                tracks << t;
            }
        }
        for (int mask = 0; mask < (1 << pool.size()); ++mask) {
            QList<FilterCriterion> criteria;
            for (qsizetype i = 0; i < pool.size(); ++i) {
                if (mask & (1 << i))
                    criteria << pool[i];
            }
            for (FilterCombinator combinator : {FilterCombinator::and_, FilterCombinator::or_}) {
                const TrackMatcher matcher(criteria, combinator, l);
                for (const Track &t : tracks) {
                    const bool expected = FilterCriterion::evaluate(
                        criteria, combinator, [&](const FilterCriterion &c) { return TrackMatcher::matches(t, c, l); });
                    QVERIFY2(matcher.passes(t) == expected,
                             qPrintable(QStringLiteral("mask %1, track %2").arg(mask).arg(t.id)));
                }
            }
        }
    }

    void setsAreFetchedOncePerMatcher()
    {
        FakeLookups l;
        l.duplicates = {"a"};
        const TrackMatcher matcher({C::duplicates()}, FilterCombinator::and_, l);
        QCOMPARE(l.duplicateCalls, 0);
        QVERIFY(matcher.passes(track("a")));
        QVERIFY(!matcher.passes(track("b")));
        QCOMPARE(l.duplicateCalls, 1);
    }
};

QTEST_GUILESS_MAIN(TestDeckTrackMatcher)
#include "tst_decktrackmatcher.moc"
