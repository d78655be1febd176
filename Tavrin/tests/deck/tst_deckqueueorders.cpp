/*
 * Checks what the deck queue and the duplicate lookup answer while a worker is still computing,
 * and what they answer once it is done. A test loads a small library into a Deck, starts the work
 * with a sort, a rebuild or a filter, asserts the interim state, then waits with QTRY macros for
 * the result. The interim asserts have to come before anything that spins the event loop, because
 * the result may arrive there.
 */
#include "AppDefaults.h"
#include "AppSettings.h"
#include "DeckFixtures.h"
#include "DeckQueue.h"
#include "LibraryLookups.h"
#include "LiveFilter.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace DeckFixture;
using C = FilterCriterion;

namespace {

// A deck whose orders and duplicates always come from a worker, as for a
// large library.
struct Deck {
    // Members are built in this order and destroyed in reverse. Each later one takes references or
    // pointers to earlier ones, so moving a line can leave the queue or filter with an object not
    // yet built.
    QTemporaryDir dir;
    AppDefaults defaults{dir.filePath(QStringLiteral("defaults.conf"))};
    AppSettings settings{&defaults};
    FakeDeckSources sources;
    LibraryLookups lookups{sources};
    LiveFilter filter{settings, lookups};
    DeckQueue queue{sources, lookups, filter, settings, nullptr};

    Deck()
    {
        queue.setInlineOrderLimit(0);
        lookups.setInlineDuplicatesLimit(0);
        // The first hook lets the filter have the queue rebuilt; the other three stay empty.
        filter.setHooks({[this] { queue.rebuildQueue(); }, {}, {}, {}});
    }

    void library(const QList<Track> &tracks)
    {
        Snapshot s;
        s.generatedAt = QStringLiteral("2026-01-01T00:00:00Z");
        s.tracks = tracks;
        sources.setSnapshot(s);
    }
};

// The id is the lower-cased title, so "Delta" becomes "delta" and the expected queues read as
// titles. List order becomes library order.
QList<Track> titled(const QStringList &titles)
{
    QList<Track> tracks;
    for (const QString &title : titles)
        tracks << track(title.toLower(), {}, title);
    return tracks;
}

} // namespace

class TestDeckQueueOrders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void libraryOrderUntilTheOrderIsMade()
    {
        Deck d;
        d.library(titled({"Delta", "Bravo", "Charlie", "Alpha"}));
        d.queue.setQuerySort(QueueSort::titleAsc);
        QVERIFY(d.queue.ordersPending());
        QVERIFY(d.queue.showsLibraryOrder());
        QCOMPARE(d.queue.queueIDs(), (QStringList{"delta", "bravo", "charlie", "alpha"}));
        // Created after the sort is set, so it counts just the switch from library order to title
        // order.
        QSignalSpy spy(&d.queue, &DeckQueue::queueIDsChanged);
        QTRY_VERIFY(!d.queue.showsLibraryOrder());
        QCOMPARE(d.queue.queueIDs(), (QStringList{"alpha", "bravo", "charlie", "delta"}));
        QCOMPARE(d.queue.deckIDs(), d.queue.queueIDs());
        QCOMPARE(spy.count(), 1);
        // The other orders follow on the worker; then a change of sort is at once.
        QTRY_VERIFY(!d.queue.ordersPending());
        d.queue.setQuerySort(QueueSort::dateAddedAsc);
        QVERIFY(!d.queue.showsLibraryOrder());
    }

    void ordersOfAReplacedWorkingCopyAreDropped()
    {
        Deck d;
        d.library(titled({"B", "A"}));
        d.queue.setQuerySort(QueueSort::titleAsc);
        QVERIFY(d.queue.ordersPending());
        // Same size, same stamp, other titles: the running job's orders must not serve it.
        d.library(titled({"Y", "X"}));
        d.queue.rebuildQueue();
        QCOMPARE(d.queue.queueIDs(), (QStringList{"y", "x"}));
        QTRY_VERIFY(!d.queue.showsLibraryOrder());
        QCOMPARE(d.queue.queueIDs(), (QStringList{"x", "y"}));
    }

    void duplicatesFromTheWorker()
    {
        Deck d;
        Track a = track("a", {}, "Intro");
        a.artist = "DJ X";
        // Copies title and artist, so a and b differ in id alone and form the one duplicate group.
        Track b = a;
        b.id = "b";
        d.library({a, b, track("c", {}, "Other")});
        QVERIFY(d.filter.addFilter(C::duplicates()));
        // Until the set arrives the filter lets nothing through. The cache is then nullopt, not an
        // empty set, which would mean no duplicates were found.
        QVERIFY(d.queue.queueIDs().isEmpty());
        QVERIFY(d.lookups.duplicateIDsPending());
        QCOMPARE(d.lookups.duplicateIDsCache(), std::nullopt);
        QTRY_COMPARE(d.queue.queueIDs().size(), 2);
        QCOMPARE(d.lookups.duplicateIDsCache(), (QSet<QString>{"a", "b"}));
        QVERIFY(!d.lookups.duplicateIDsPending());
    }
};

QTEST_GUILESS_MAIN(TestDeckQueueOrders)
#include "tst_deckqueueorders.moc"
