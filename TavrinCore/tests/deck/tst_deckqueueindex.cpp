/*
 * Holds the indexed queue path to the results of the plain builder, using randomly made libraries,
 * edits and criteria. QueueIndex keeps sort orders and matches for one track list, QueueOrders
 * holds the sorted positions and their ids, and TrackBits stores one bit for each track. The bit
 * joins are checked first against a bit-by-bit model, then whole queues against QueueBuilder.
 * Later cases cover when kept orders stop being valid: another track list or another locale. Seeds
 * are fixed, and the default locale is set before the first case because title order depends on
 * it.
 */
#include "DeckTestSupport.h"
#include "QueueBuilder.h"
#include "QueueIndex.h"
#include "QueueOrders.h"
#include "TrackBits.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <random>

using namespace DeckTest;
using C = FilterCriterion;

namespace {

JournalEntry entry(const QString &trackID, JournalOp op, const QString &value)
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.trackID = trackID;
    e.op = op;
    e.value = value;
    return e;
}

// The remainder of the seed by three picks the density: 0 sets each bit, 1 about half of them, 2
// about one in seven. Seeds 0 to 5 and 10 to 15 therefore cover each density twice.
std::vector<bool> pattern(qsizetype size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<bool> bits(static_cast<size_t>(size));
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = seed % 3 == 0 ? true : seed % 3 == 1 ? random() % 2 == 0 : random() % 7 == 0;
    return bits;
}

// Sets the bits one at a time, so the word-wise operations are judged against input that did not
// pass through them.
TrackBits fromPattern(const std::vector<bool> &bits)
{
    TrackBits set(qsizetype(bits.size()));
    for (size_t i = 0; i < bits.size(); ++i)
        set.set(qsizetype(i), bits[i]);
    return set;
}

std::vector<bool> toPattern(const TrackBits &set)
{
    std::vector<bool> bits(size_t(set.size()));
    for (qsizetype i = 0; i < set.size(); ++i)
        bits[size_t(i)] = set.test(i);
    return bits;
}

// A small library with every kind of tie the orders know: equal and missing
// dates, titles equal but for case or numbers, equal and unknown tempos.
struct RandomLibrary {
    // The index and the kept orders refer to this list's storage. After construction it is read
    // through std::as_const, since a detaching access could move the tracks and leave those
    // pointers stale.
    Snapshot snapshot;
    QHash<QString, const Track *> index;
    QList<JournalEntry> entries;
    QSet<QString> completed;
    TagCategoryOverlay::Resolved overlay;
    FakeLookups lookups;
    // Used for both the library and its edits, so an extra draw anywhere changes what comes after
    // it for the same seed.
    std::mt19937 random;

    explicit RandomLibrary(unsigned seed, int count, bool repeatedIDs) : random(seed)
    {
        // Titles that are easily confused by sorting or matching: case pairs, numbers of different
        // length, Über as one character and with a combining mark, ß against SS, the two
        // lower-case forms of sigma, and an emoji that takes two UTF-16 units.
        static const QStringList words{"Night",
                                       "night",
                                       "Deep",
                                       "Track 2",
                                       "Track 10",
                                       "Über",
                                       "uber",
                                       "Echo",
                                       "",
                                       QString::fromUtf8("U\u0308ber"),
                                       "STRASSE",
                                       "Straße",
                                       "ΣΑΣ",
                                       "σας",
                                       QString::fromUtf8("\U0001F3B5 Night"),
                                       QString::fromUtf8("Nu\u0000ll")};
        static const QStringList genres{"Deep House", "Techno", "house", ""};
        for (int i = 0; i < count; ++i) {
            // With repeated ids, tracks 5, 22, 39 and so on take the id of the track before them,
            // so t4 occurs twice and t5 not at all.
            Track t =
                track(repeatedIDs && i % 17 == 5 ? QStringLiteral("t%1").arg(i - 1) : QStringLiteral("t%1").arg(i),
                      pick(words) + (pick(2) ? QString() : QStringLiteral(" ") + pick(words)));
            // Three months and three days, from 2020-01-10 to 2020-03-12, allow only nine dates,
            // so a few hundred tracks are full of ties. About one track in six stays undated.
            if (pick(6) != 0)
                t.dateAdded = QStringLiteral("2020-0%1-1%2").arg(1 + pick(3)).arg(pick(3));
            const int tempo = pick(8);
            // Zero and NaN stand for an unknown tempo; the others are whole numbers from 118 to
            // 132, which repeat often.
            t.bpm = tempo == 0 ? 0 : tempo == 1 ? std::nan("") : 118 + pick(15);
            // An empty genre is stored only half of the time and otherwise left unset, so both
            // forms of having none occur.
            if (const QString g = pick(genres); !g.isEmpty() || pick(2))
                t.genre = g;
            t.rating = pick(4);
            // Texts in and beyond ASCII: the Kelvin sign folds to "k".
            static const QStringList artists{"DJ Koze", "dj kicks", QString::fromUtf8("\u212Aoze"), "Röyksopp", ""};
            // The draw can go one past the last artist, which leaves the field unset. That differs
            // from the empty name in the list.
            if (const int a = pick(int(artists.size()) + 1); a < artists.size())
                t.artist = artists[a];
            // The accent here is a separate combining character, so a search for the word has to
            // cope with composed and decomposed text.
            if (pick(2))
                t.album = pick(2) ? QStringLiteral("Deep Cuts") : QString::fromUtf8("Cafe\u0301 Deep");
            if (pick(3) == 0)
                t.artworkPath = QStringLiteral("a.jpg");
            // Gives zero to two tags from g0 to g3, possibly the same one twice.
            for (int k = pick(3); k > 0; --k)
                t.tagIDs.append(QStringLiteral("g%1").arg(pick(4)));
            if (pick(25) == 0)
                t.location = QStringLiteral("/x/rekordbox/Sampler/%1.wav").arg(i);
            if (pick(20) == 0)
                t.hasLocalFile = false;
            snapshot.tracks.append(t);
        }
        // Filled after the last append, when the tracks no longer move. For a repeated id the
        // later track replaces the earlier one.
        for (const Track &t : std::as_const(snapshot.tracks))
            index.insert(t.id, &t);
        // The sets are drawn independently, so a track in P need not be in the set for any
        // playlist. That is harmless here, since both queue paths get the same answers.
        lookups.playlists.insert("P", ids(3));
        lookups.playlists.insert("Q", ids(5));
        lookups.anyPlaylist = ids(2);
        lookups.duplicates = ids(9);
        lookups.categories.insert("cat", {"g1", "g2"});
        for (const Track &t : std::as_const(snapshot.tracks)) {
            if (pick(30) == 0)
                completed.insert(t.id);
        }
    }

    // Gives a value from 0 to n - 1. n must be above zero, because the remainder by zero is
    // undefined; the list overload therefore needs a list that is not empty.
    int pick(int n) { return int(random() % unsigned(n)); }
    QString pick(const QStringList &list) { return list[pick(int(list.size()))]; }
    // Picks each track with a chance of one in the given number, so a larger number makes a
    // smaller set.
    QSet<QString> ids(int every)
    {
        QSet<QString> set;
        for (const Track &t : std::as_const(snapshot.tracks)) {
            if (pick(every) == 0)
                set.insert(t.id);
        }
        return set;
    }

    // Pending edits on a few tracks: new titles (moving them in the title
    // order), genres, tags, ratings, removals and withdrawn removals.
    void edit(int count)
    {
        static const QStringList titles{"aaa", "Night", "zz top", "Track 3", "night", "Echo 1"};
        for (int i = 0; i < count; ++i) {
            // The const view matters: a plain index on the list may detach it, and the index would
            // then point at the old tracks.
            const QString id = std::as_const(snapshot.tracks)[pick(int(snapshot.tracks.size()))].id;
            switch (pick(7)) {
            case 0:
            case 1:
                entries.append(entry(id, JournalOp::setTitle, pick(titles)));
                break;
            case 2:
                entries.append(entry(id, JournalOp::setGenre, pick(2) ? "Deep House" : "Jazz"));
                break;
            case 3:
                // The range goes one beyond the library's own tags: g4 appears through edits only,
                // and the comparison test later makes it an alias of g1.
                entries.append(entry(id, JournalOp::addTag, QStringLiteral("g%1").arg(pick(5))));
                break;
            case 4:
                entries.append(entry(id, JournalOp::removeTag, QStringLiteral("g%1").arg(pick(4))));
                break;
            case 5:
                entries.append(entry(id, JournalOp::setRating, "3"));
                break;
            case 6:
                // One removal in three has an empty reason, which withdraws an earlier removal of
                // that track or does nothing if there was none.
                entries.append(entry(id, JournalOp::removeTrack, pick(3) ? "duplicate" : ""));
                break;
            }
        }
    }

    // The result borrows the library's members and the matcher, so both have to outlive it.
    // Without the index the builder gets a null pointer and has to manage on its own.
    QueueBuilder::Inputs inputs(const TrackMatcher *matcher, bool withIndex) const
    {
        QueueBuilder::Inputs in;
        in.snapshot = &snapshot;
        in.tracksByID = withIndex ? &index : nullptr;
        in.entries = &entries;
        in.completed = &completed;
        in.overlay = &overlay;
        in.matcher = matcher;
        return in;
    }
};

QList<C> criteriaFor(std::mt19937 &random)
{
    // Covers the kinds of criteria with answers from the lookups, number and date ranges, and
    // texts that are awkward to match: empty, blank, padded with spaces, a single ß, a lone
    // combining mark and a mixed-case sigma word.
    const QList<C> pool{C::genreContains("house"),
                        C::bpmRange(120, 126),
                        C::missing(MissingField::artwork),
                        C::missing(MissingField::playlist),
                        C::titleContains("night"),
                        C::myTag("g1", "One"),
                        C::untagged(),
                        C::missingTagIn("cat", "Cat"),
                        C::duplicates(),
                        C::rating(3),
                        C::searchText("deep"),
                        C::addedAfter("2020-02-10"),
                        C::artistContains("koz"),
                        C::searchText(" KO "),
                        C::searchText("café"),
                        C::titleContains("ber"),
                        C::searchText("  "),
                        C::artistContains(""),
                        C::titleContains("über"),
                        C::titleContains("ß"),
                        C::searchText("ΣΑς"),
                        C::titleContains("\U0001F3B5"),
                        C::titleContains("u\u0308"),
                        C::searchText("e\u0301 d")};
    QList<C> criteria;
    // Two playlist criteria can occur together, which asks the joins to combine both scopes.
    if (random() % 3 == 0)
        criteria.append(C::playlist("P", "P"));
    if (random() % 4 == 0)
        criteria.append(C::playlist("Q", "Q"));
    // Draws up to three more and skips a repeat, so a list has at most five criteria. It may also
    // be empty, which the caller turns into having no matcher.
    for (int n = int(random() % 4); n > 0; --n) {
        const C c = pool[qsizetype(random() % unsigned(pool.size()))];
        if (!criteria.contains(c))
            criteria.append(c);
    }
    return criteria;
}

} // namespace

class TestDeckQueueIndex : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other cases. Title order follows the default locale, so it is fixed
    // here rather than taken from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Word-wise joins against the same joins bit by bit, across word edges.
    void bitJoins_data()
    {
        QTest::addColumn<int>("size");
        // The sizes sit on, just below and just above multiples of 64, where a partly used last
        // word is most likely to go wrong.
        for (const int size : {0, 1, 63, 64, 65, 127, 128, 200})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void bitJoins()
    {
        QFETCH(int, size);
        // Pairs six patterns with six others, 36 joins for each size.
        for (unsigned a = 0; a < 6; ++a) {
            for (unsigned b = 10; b < 16; ++b) {
                const std::vector<bool> pa = pattern(size, a);
                const std::vector<bool> pb = pattern(size, b);
                std::vector<bool> andBits(pa.size()), orBits(pa.size()), notBits(pa.size()), inverted(pa.size());
                qsizetype set = 0;
                // The model is worked out one bit at a time with plain logic, so it shares no code
                // with the joins being checked.
                for (size_t i = 0; i < pa.size(); ++i) {
                    andBits[i] = pa[i] && pb[i];
                    orBits[i] = pa[i] || pb[i];
                    notBits[i] = pa[i] && !pb[i];
                    inverted[i] = !pa[i];
                    set += pa[i];
                }
                TrackBits x = fromPattern(pa);
                QCOMPARE(x.count(), set);
                // Each join works on a temporary copy, because it changes its left side and x is
                // needed unchanged further down.
                QCOMPARE(toPattern(TrackBits(x) &= fromPattern(pb)), andBits);
                QCOMPARE(toPattern(TrackBits(x) |= fromPattern(pb)), orBits);
                QCOMPARE(toPattern(TrackBits(x).andNot(fromPattern(pb))), notBits);
                TrackBits flipped = x;
                flipped.invert();
                QCOMPARE(toPattern(flipped), inverted);
                QCOMPARE(flipped.count(), qsizetype(size) - set); // nothing set past the end
                QList<qsizetype> walked;
                // The visit has to go in rising order, as the expected list is built that way and
                // compared without sorting.
                x.forEachSet([&](qsizetype i) { walked.append(i); });
                QList<qsizetype> expected;
                for (size_t i = 0; i < pa.size(); ++i) {
                    if (pa[i])
                        expected.append(qsizetype(i));
                }
                QCOMPARE(walked, expected);
            }
        }
        // A set that starts out full must keep its spare bits clear: size 65 counts 65, not the
        // length of two whole words.
        QCOMPARE(TrackBits(size, true).count(), qsizetype(size));
    }

    // The kept orders and matches give the queue the plain path gives, for
    // every order, join and mix of criteria, also after further edits and
    // with the tag library remapping ids.
    void sameQueueAsPlainPath_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<bool>("repeatedIDs");
        QTest::addColumn<bool>("withIndex");
        // Seeds 4, 8 and 12 repeat ids, and seeds 5 and 10 run without the id index. No seed up to
        // 12 does both.
        for (unsigned seed = 1; seed <= 12; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed)))
                << seed << (seed % 4 == 0) << (seed % 5 != 0);
    }
    void sameQueueAsPlainPath()
    {
        QFETCH(unsigned, seed);
        QFETCH(bool, repeatedIDs);
        QFETCH(bool, withIndex);
        RandomLibrary lib(seed, 260, repeatedIDs);
        QueueIndex index;
        // The index is reset once, before the rounds, so whatever it keeps has to stay right while
        // entries and overlay change.
        index.reset(lib.snapshot.tracks);
        QVERIFY(index.covers(lib.snapshot.tracks));
        // Separate from the library's generator, so the choice of criteria does not affect which
        // edits are made.
        std::mt19937 random(seed * 7919);
        for (int round = 0; round < 4; ++round) {
            // From the third round on, g4 counts as g1 and g2 as deleted. Matches kept from the
            // first two rounds would now be wrong if they were reused unchanged.
            if (round == 2) {
                lib.overlay.aliases.insert("g4", "g1");
                lib.overlay.deletedTagIDs.insert("g2");
            }
            // The first round has no edits. The later ones add 15 each, for 15, 30 and 45 in
            // total.
            lib.edit(round == 0 ? 0 : 15);
            for (int pass = 0; pass < 6; ++pass) {
                const QList<C> criteria = criteriaFor(random);
                const FilterCombinator combinator = random() % 2 ? FilterCombinator::and_ : FilterCombinator::or_;
                // Each path gets a matcher of its own, so nothing one of them remembers can help
                // the other.
                const TrackMatcher plainMatcher(criteria, combinator, lib.lookups);
                const TrackMatcher matcher(criteria, combinator, lib.lookups);
                // No criteria means a null matcher, which leaves the queue unfiltered.
                const TrackMatcher *plain = criteria.isEmpty() ? nullptr : &plainMatcher;
                const TrackMatcher *kept = criteria.isEmpty() ? nullptr : &matcher;
                const QueueBuilder::Inputs plainIn = lib.inputs(plain, withIndex);
                const QueueBuilder::Inputs in = lib.inputs(kept, withIndex);
                for (const QueueSort sort : allQueueSorts) {
                    // The order is made before the build, and the check after it confirms that it
                    // is there, so the comparison runs with a kept order.
                    index.ensureOrder(sort);
                    QVERIFY(index.hasOrder(sort));
                    QCOMPARE(index.buildQueue(in, sort), QueueBuilder::buildQueue(plainIn, sort));
                }
                QCOMPARE(index.countQueue(in), QueueBuilder::countQueue(plainIn));
                // Library order: the same tracks, by position.
                QStringList byPosition = index.buildQueue(in, std::nullopt);
                // The sort chosen here does not matter, since both lists are sorted by id before
                // they are compared.
                QStringList expected = QueueBuilder::buildQueue(plainIn, QueueSort::bpmAsc);
                // The pointers lead into one contiguous list, so comparing them compares
                // positions. A repeated id has a single pointer for two positions, which is why
                // those libraries skip this check.
                if (!repeatedIDs) {
                    QStringList positions = byPosition;
                    std::sort(positions.begin(), positions.end(), [&](const QString &a, const QString &b) {
                        return lib.index.value(a) < lib.index.value(b);
                    });
                    QCOMPARE(positions, byPosition);
                }
                // Sorting both sides drops the order but keeps the repeats, so a missing, extra or
                // doubled id still shows.
                std::sort(byPosition.begin(), byPosition.end());
                std::sort(expected.begin(), expected.end());
                QCOMPARE(byPosition, expected);
            }
        }
        // Equal queues would also result if no match had ever been kept, so this makes sure that
        // some were.
        QVERIFY(index.cachedCriteria() > 0);
    }

    // Orders made for one list serve only that list, even when a new list of
    // the same size takes the old one's place.
    void indexFollowsItsTrackList()
    {
        QList<Track> first{track("a", "B"), track("b", "A")};
        QueueIndex index;
        index.reset(first);
        index.ensureOrder(QueueSort::titleAsc);
        // The copy shares its storage with the original until one of them is written to, so the
        // index still covers it.
        QList<Track> copy = first;
        QVERIFY(index.covers(copy));
        copy[0].title = "Z"; // detaches
        QVERIFY(!index.covers(copy));
        QueueIndex other;
        other.reset(copy);
        // These orders were made for the old list. The new one has the same size and ids, but a
        // changed title could alter its order, so they must be turned down.
        other.adoptOrders(first, QueueOrders::make(first, {QueueSort::bpmAsc}));
        QVERIFY(!other.hasOrder(QueueSort::bpmAsc));
        other.adoptOrders(copy, QueueOrders::make(copy, {QueueSort::bpmAsc}));
        QVERIFY(other.hasOrder(QueueSort::bpmAsc));
    }

    // The ids of the orders share one block; each still behaves as a string of
    // its own: right text, terminated, outliving the orders, and a change to
    // one touches no other.
    void orderIDsAreOrdinaryStrings()
    {
        // One id is empty and one has characters beyond ASCII, so lengths counted in bytes and in
        // UTF-16 units differ. The titles run against the list order to tell the two sorts apart.
        QList<Track> tracks{track("id-b", "B"), track("", "C"), track(QString::fromUtf8("\u00fcn\u0131"), "A")};
        QStringList ids;
        {
            const QueueOrders orders = QueueOrders::make(tracks, {QueueSort::titleAsc, QueueSort::bpmAsc});
            // An order holds positions in the track list, and idAt turns a position into its id.
            const auto idsOf = [&](QueueSort sort) {
                QStringList list;
                for (const qint32 p : orders.order(sort))
                    list.append(orders.idAt(p));
                return list;
            };
            QCOMPARE(idsOf(QueueSort::titleAsc), (QStringList{QString::fromUtf8("\u00fcn\u0131"), "id-b", ""}));
            // With no tempo set the tracks all tie, so they stay in library order.
            QCOMPARE(idsOf(QueueSort::bpmAsc), (QStringList{"id-b", "", QString::fromUtf8("\u00fcn\u0131")}));
            // Carried out of the scope, so the strings are used after the orders that made them
            // are gone.
            ids = idsOf(QueueSort::titleAsc);
        }
        // Clears the tracks as well, so the ids cannot depend on the text stored there.
        tracks.clear();
        for (const QString &id : std::as_const(ids))
            QCOMPARE(id.utf16()[id.size()], u'\0');
        // Growing a copy of the middle id would run into its neighbour in the shared block if it
        // were done in place. The text has to move to storage of its own and leave ids[1] as it
        // was.
        QString grown = ids[1];
        grown.append("-x");
        // Shrinks the first id to one character and overwrites that character; the comparison
        // below shows that the neighbours kept their text.
        ids[0].resize(1);
        ids[0][0] = 'Z';
        QCOMPARE(grown, QStringLiteral("id-b-x"));
        QCOMPARE(ids, (QStringList{"Z", "id-b", ""}));
        QStringList last{ids[1]};
        ids.clear();
        last[0].append("-y"); // the only reference left: may grow in place
        QCOMPARE(last[0], QStringLiteral("id-b-y"));
    }

    // A title order made under one collation is not used under another.
    void titleOrderFollowsTheLocale()
    {
        // The titles differ in case as well as letter, and the test asks only whether the order
        // may be used, not what it holds.
        const QList<Track> tracks{track("a", "B"), track("b", "a")};
        QueueOrders orders = QueueOrders::make(tracks, {QueueSort::titleAsc});
        QVERIFY(orders.has(QueueSort::titleAsc));
        // Changes the default locale for the whole process, so it has to be set back for whatever
        // runs next.
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        QVERIFY(!orders.has(QueueSort::titleAsc));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The same order becomes valid again, so has compares with the locale at the time of the
        // call and does not discard the order when the two differ.
        QVERIFY(orders.has(QueueSort::titleAsc));
    }
};

QTEST_GUILESS_MAIN(TestDeckQueueIndex)
#include "tst_deckqueueindex.moc"
