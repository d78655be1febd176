/*
 * Checks which tracks enter the queue, in what order, and how the deck is dealt from it. The
 * builder receives an Inputs struct of pointers to the snapshot, journal entries, finished ids and
 * matcher; it drops excluded tracks, applies pending edits before filtering, and then sorts. The
 * cases mostly compare ids, which keeps failures readable. The deck is the head of the queue, and
 * refilling looks at both deck and queue to pick the next cards.
 */
#include "DeckTestSupport.h"
#include "QueueBuilder.h"

#include <QTest>
#include <cmath>
#include <functional>

using namespace DeckTest;
using C = FilterCriterion;

namespace {

// The meaning of the value depends on the operation: a new title or genre, or the reason for a
// removal, where an empty reason withdraws it.
JournalEntry entry(const QString &trackID, JournalOp op, const QString &value)
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.trackID = trackID;
    e.op = op;
    e.value = value;
    return e;
}

// Owns what the Inputs point to. The pointers made in build live only for that call, so a test may
// change the fields between builds.
struct Library {
    Snapshot snapshot;
    QList<JournalEntry> entries;
    QSet<QString> completed;
    bool showMissing = false;
    TagCategoryOverlay::Resolved overlay;

    // The id index and the track traits are left unset, so this takes the path that works without
    // them.
    QStringList build(QueueSort sort = QueueSort::dateAddedDesc, const TrackMatcher *matcher = nullptr) const
    {
        QueueBuilder::Inputs in;
        in.snapshot = &snapshot;
        in.entries = &entries;
        in.completed = &completed;
        in.showMissingFileTracks = showMissing;
        in.overlay = &overlay;
        in.matcher = matcher;
        return QueueBuilder::buildQueue(in, sort);
    }
};

QStringList ids(const std::vector<const Track *> &tracks)
{
    QStringList list;
    for (const Track *t : tracks)
        list << t->id;
    return list;
}

} // namespace

class TestDeckQueueBuilder : public QObject
{
    Q_OBJECT

private slots:
    void noWorkingCopyGivesNothing()
    {
        // Inputs made with no arguments carry no snapshot, which has to give an empty queue and a
        // count of zero.
        QCOMPARE(QueueBuilder::buildQueue({}, QueueSort::titleAsc), QStringList());
        QCOMPARE(QueueBuilder::countQueue({}), 0);
    }

    void exclusions_data()
    {
        // The number picks the case in the switch of the test; 0 has no case of its own and leaves
        // the track as built.
        QTest::addColumn<int>("scenario");
        QTest::addColumn<bool>("inQueue");
        QTest::newRow("plain") << 0 << true;
        QTest::newRow("finished") << 1 << false;
        QTest::newRow("sorted out") << 2 << false;
        QTest::newRow("removal withdrawn") << 3 << true;
        QTest::newRow("sampler") << 4 << false;
        QTest::newRow("sampler other case") << 5 << true;
        QTest::newRow("missing file") << 6 << false;
        QTest::newRow("missing file shown") << 7 << true;
        QTest::newRow("missing streaming") << 8 << true;
        QTest::newRow("missing relative") << 9 << true;
        QTest::newRow("availability unknown") << 10 << true;
        QTest::newRow("pending edit cannot revive sampler") << 11 << false;
    }

    void exclusions()
    {
        QFETCH(int, scenario);
        QFETCH(bool, inQueue);
        Library lib;
        Track t = track("t");
        switch (scenario) {
        case 1:
            lib.completed = {"t"};
            break;
        case 2:
            lib.entries = {entry("t", JournalOp::removeTrack, "duplicate")};
            break;
        case 3:
            // The order of entries matters: the later one with the empty reason cancels the
            // removal before it.
            lib.entries = {entry("t", JournalOp::removeTrack, "duplicate"), entry("t", JournalOp::removeTrack, "")};
            break;
        case 4:
            t.location = "/Users/x/rekordbox/Sampler/kick.wav";
            break;
        case 5:
            // Only the case of the path differs from the scenario above, and the track stays, so
            // the folder match is case-sensitive.
            t.location = "/Users/x/Rekordbox/sampler/kick.wav";
            break;
        case 6:
            // An absolute path together with a file known to be absent is what excludes a track.
            t.location = "/Volumes/Disk/a.mp3";
            t.hasLocalFile = false;
            break;
        case 7:
            // The default location under /Music is absolute too, so it is the switch for showing
            // missing files that keeps this track.
            t.hasLocalFile = false;
            lib.showMissing = true;
            break;
        case 8:
            t.hasLocalFile = false;
            // The path is still absolute and the file absent, so the file type alone makes the
            // difference.
            t.fileType = 19;
            break;
        case 9:
            t.hasLocalFile = false;
            // A path without a leading slash does not make the track count as missing.
            t.location = "Disk/a.mp3";
            break;
        case 10:
            // An empty optional is not the same as false: with nothing known about the file, the
            // track stays.
            t.hasLocalFile.reset();
            break;
        case 11:
            t.location = "/x/rekordbox/Sampler/a.wav";
            // Tracks with pending edits still have to pass the exclusion on their location.
            lib.entries = {entry("t", JournalOp::setTitle, "New")};
            break;
        default:
            break;
        }
        // The second track guards against a queue that lacks t merely because it came out empty or
        // excluded too much.
        lib.snapshot.tracks = {t, track("other")};
        QCOMPARE(lib.build().contains("t"), inQueue);
        QVERIFY(lib.build().contains("other"));
    }

    void filterSeesPendingEdits()
    {
        Library lib;
        Track t = track("t");
        // The stored genre would fail the filter. The track matches only if the pending genre is
        // applied first, and house has to be found in Deep House regardless of case.
        t.genre = "Techno";
        lib.snapshot.tracks = {t, track("u")};
        lib.entries = {entry("t", JournalOp::setGenre, "Deep House")};
        FakeLookups l;
        const TrackMatcher matcher({C::genreContains("house")}, FilterCombinator::and_, l);
        QCOMPARE(lib.build(QueueSort::dateAddedDesc, &matcher), QStringList{"t"});
        // The finished set and the overlay are left unset here, so both have to be optional.
        QueueBuilder::Inputs in;
        in.snapshot = &lib.snapshot;
        in.entries = &lib.entries;
        in.matcher = &matcher;
        QCOMPARE(QueueBuilder::countQueue(in), 1);
    }

    void idIndexGivesTheSameQueue_data()
    {
        QTest::addColumn<bool>("repeatedID");
        QTest::newRow("unique ids") << false;
        QTest::newRow("a repeated id") << true;
    }

    void idIndexGivesTheSameQueue()
    {
        QFETCH(bool, repeatedID);
        Library lib;
        // With a repeated id the last track is a second a. The index can hold one pointer for each
        // id, so that is the case in which a lookup by id could lose or misplace a track.
        lib.snapshot.tracks = {track("a"), track("b"), track("c"), track(repeatedID ? "a" : "d")};
        lib.completed = {"b"};
        lib.entries = {entry("a", JournalOp::setGenre, "House"), entry("c", JournalOp::removeTrack, "unwanted"),
                       entry("d", JournalOp::setGenre, "House")};
        QHash<QString, const Track *> index;
        // The index points into this track list and the traits are computed from it, so the list
        // must not change before the last build.
        for (const Track &t : lib.snapshot.tracks)
            index.insert(t.id, &t);
        const QList<quint8> traits = QueueBuilder::trackTraits(lib.snapshot);
        FakeLookups l;
        const TrackMatcher matcher({C::genreContains("house")}, FilterCombinator::and_, l);
        QueueBuilder::Inputs in;
        in.snapshot = &lib.snapshot;
        in.entries = &lib.entries;
        in.completed = &lib.completed;
        in.matcher = &matcher;
        // Built before the index and traits are set on the same Inputs, so those two are the only
        // difference from the build that follows.
        const QStringList plain = QueueBuilder::buildQueue(in, QueueSort::titleAsc);
        in.tracksByID = &index;
        in.traits = &traits;
        QCOMPARE(QueueBuilder::buildQueue(in, QueueSort::titleAsc), plain);
        // Agreement alone could mean that both paths are wrong in the same way, so the result is
        // also checked by value. b is finished and c removed; the genre edit on a applies to both
        // tracks with that id. In that run the edit for d finds no track.
        QCOMPARE(plain, repeatedID ? (QStringList{"a", "a"}) : (QStringList{"a", "d"}));
    }

    void sortOrders_data()
    {
        // The sort travels through the table as an int and is cast back in the test.
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("expected");
        // Library order: a 2024-05-01 "Track 10" 0 bpm, b undated "Track 2" 128,
        // c 2023-01-01 "track 2" 128, d 2023-01-01 "Intro" NaN bpm.
        QTest::newRow("newest first, undated last") << int(QueueSort::dateAddedDesc) << QStringList{"a", "c", "d", "b"};
        QTest::newRow("oldest first, undated last") << int(QueueSort::dateAddedAsc) << QStringList{"c", "d", "a", "b"};
        QTest::newRow("title, digits by value, ties stable")
            << int(QueueSort::titleAsc) << QStringList{"d", "b", "c", "a"};
        // Zero and NaN both count as no tempo and tie, which leaves a before d. NaN compares false
        // with any number, so a plain less-than would not give a valid order.
        QTest::newRow("tempo, none first, ties stable") << int(QueueSort::bpmAsc) << QStringList{"a", "d", "b", "c"};
    }

    void sortOrders()
    {
        QFETCH(int, sort);
        QFETCH(QStringList, expected);
        Track a = track("a", "Track 10");
        a.dateAdded = "2024-05-01";
        Track b = track("b", "Track 2");
        b.bpm = 128;
        Track c = track("c", "track 2");
        c.dateAdded = "2023-01-01";
        c.bpm = 128;
        Track d = track("d", "Intro");
        d.dateAdded = "2023-01-01";
        d.bpm = std::nan("");
        // The sort moves pointers and leaves the tracks alone, so these locals have to outlive the
        // vector's use.
        std::vector<const Track *> tracks{&a, &b, &c, &d};
        QueueBuilder::sortTracks(tracks, QueueSort(sort));
        QCOMPARE(ids(tracks), expected);
    }

    void deckIsTheFirstFive()
    {
        // A queue shorter than five cards is dealt whole.
        QCOMPARE(QueueBuilder::deckFromQueue({"1", "2", "3"}), (QStringList{"1", "2", "3"}));
        QCOMPARE(QueueBuilder::deckFromQueue({"1", "2", "3", "4", "5", "6"}), (QStringList{"1", "2", "3", "4", "5"}));
    }

    void refill_data()
    {
        QTest::addColumn<QStringList>("deck");
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<QStringList>("added");
        const QStringList ten{"q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8", "q9", "q10"};
        // A deck of three cards or more, as here, is left alone. Below that, up to three cards are
        // added, so two cards become five, while an empty deck gets three.
        QTest::newRow("three cards") << QStringList{"d1", "d2", "d3"} << (QStringList{"d1", "d2", "d3"} + ten)
                                     << QStringList{};
        // The queue still begins with the cards on the deck. They have to be skipped, which makes
        // q1 the first addition.
        QTest::newRow("two cards") << QStringList{"d1", "d2"} << (QStringList{"d1", "d2"} + ten)
                                   << QStringList{"q1", "q2", "q3"};
        QTest::newRow("empty deck") << QStringList{} << ten << QStringList{"q1", "q2", "q3"};
        QTest::newRow("one more") << QStringList{"d1"} << QStringList{"d1", "q1"} << QStringList{"q1"};
        QTest::newRow("nothing left") << QStringList{} << QStringList{} << QStringList{};
    }

    void refill()
    {
        QFETCH(QStringList, deck);
        QFETCH(QStringList, queue);
        QFETCH(QStringList, added);
        QCOMPARE(QueueBuilder::refillAdditions(deck, queue), added);
    }
};

QTEST_GUILESS_MAIN(TestDeckQueueBuilder)
#include "tst_deckqueuebuilder.moc"
