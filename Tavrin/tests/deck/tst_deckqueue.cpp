#include "AppDefaults.h"
#include "AppSettings.h"
#include "DeckFixtures.h"
#include "DeckQueue.h"
#include "LibraryLookups.h"
#include "LiveFilter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace DeckFixture;
using C = FilterCriterion;
using Kind = RBPlaylist::Kind;

namespace {

// The deck's brain as the main model holds it, over an in-memory library.
struct Deck {
    QTemporaryDir dir;
    AppDefaults defaults{dir.filePath(QStringLiteral("defaults.conf"))};
    AppSettings settings{&defaults};
    FakeDeckSources sources;
    int saves = 0;
    DoneStore done{dir.path(), std::make_unique<RecordingTimer>(&saves)};
    LibraryLookups lookups{sources};
    LiveFilter filter{settings, lookups};
    DeckQueue queue{sources, lookups, filter, settings, &done};
    QList<TelemetryEvent> events;
    int rebuilds = 0;
    int retrains = 0;

    Deck()
    {
        done.load();
        filter.setHooks({[this] {
                             ++rebuilds;
                             queue.rebuildQueue();
                         },
                         [this](TelemetryEvent e) { events << e; },
                         [this] { ++retrains; },
                         {}});
    }

    void library(const QList<Track> &tracks, const QList<RBPlaylist> &playlists = {})
    {
        Snapshot s;
        s.generatedAt = QStringLiteral("2026-01-01T00:00:00Z");
        s.tracks = tracks;
        s.playlists = playlists;
        sources.setSnapshot(s);
    }
};

QList<Track> numbered(int count)
{
    QList<Track> tracks;
    for (int i = 0; i < count; ++i)
        tracks << track(QStringLiteral("t%1").arg(i), QStringLiteral("2024-01-%1").arg(28 - i));
    return tracks;
}

} // namespace

class TestDeckQueue : public QObject
{
    Q_OBJECT

private slots:
    void noWorkingCopy()
    {
        Deck d;
        d.queue.setDeckIDs({"x"});
        d.queue.rebuildQueue();
        QVERIFY(d.queue.queueIDs().isEmpty());
        QVERIFY(d.queue.deckIDs().isEmpty());
        d.queue.refillDeck();
        QVERIFY(d.queue.deckIDs().isEmpty());
        QCOMPARE(d.queue.previewMatchCount(C::rating(0)), 0);
    }

    void smallAndLargeLibraries()
    {
        Deck d;
        d.library(numbered(3));
        d.queue.rebuildQueue();
        QCOMPARE(d.queue.queueIDs(), (QStringList{"t0", "t1", "t2"}));
        QCOMPARE(d.queue.deckIDs(), d.queue.queueIDs());

        d.library(numbered(12));
        d.queue.rebuildQueue();
        QCOMPARE(d.queue.deckIDs(), (QStringList{"t0", "t1", "t2", "t3", "t4"}));
        d.queue.setQueueIDs(d.queue.queueIDs().mid(3));
        d.queue.setDeckIDs({"t3", "t4"});
        QSignalSpy deckSpy(&d.queue, &DeckQueue::deckIDsChanged);
        d.queue.refillDeck();
        QCOMPARE(d.queue.deckIDs(), (QStringList{"t3", "t4", "t5", "t6", "t7"}));
        QCOMPARE(deckSpy.count(), 1);
    }

    void sortChangeRebuildsOnlyWhenDifferent()
    {
        Deck d;
        d.library({track("old", "2020-01-01", "B"), track("new", "2025-01-01", "A")});
        d.queue.rebuildQueue();
        QCOMPARE(d.queue.queueIDs(), (QStringList{"new", "old"}));
        d.library({track("old", "2020-01-01", "B"), track("new", "2025-01-01", "A"), track("more", "2026-01-01", "C")});
        QSignalSpy sortSpy(&d.queue, &DeckQueue::querySortChanged);
        d.queue.setQuerySort(QueueSort::dateAddedDesc);
        QCOMPARE(d.queue.queueIDs().size(), 2); // not rebuilt
        QCOMPARE(sortSpy.count(), 0);
        d.queue.setQuerySort(QueueSort::titleAsc);
        QCOMPARE(d.queue.queueIDs(), (QStringList{"new", "old", "more"}));
        QCOMPARE(sortSpy.count(), 1);
        QCOMPARE(d.filter.filterRevision(), 1);
    }

    void finishedTracksAndReset()
    {
        Deck d;
        d.library(numbered(4));
        d.queue.setSessionCompletedIDs({"t1"});
        QCOMPARE(d.queue.doneRevision(), 1);
        QCOMPARE(d.saves, 1);
        QCOMPARE(QSet<QString>(d.done.state().done.keyBegin(), d.done.state().done.keyEnd()), QSet<QString>{"t1"});
        d.queue.setSessionCompletedIDs({"t1"});
        QCOMPARE(d.queue.doneRevision(), 1);
        d.queue.rebuildQueue();
        QCOMPARE(d.queue.queueIDs(), (QStringList{"t0", "t2", "t3"}));
        d.queue.setSwipeEvents({{"t1", 3}});

        d.queue.resetSession();
        QCOMPARE(d.queue.queueIDs(), (QStringList{"t0", "t1", "t2", "t3"}));
        QCOMPARE(d.queue.doneRevision(), 2);
        QVERIFY(d.queue.swipeEvents().isEmpty());
        QVERIFY(d.done.state().done.isEmpty());
        QCOMPARE(d.saves, 2);
    }

    // An apply removes a finished track; its undo brings it back finished, so
    // neither the done count nor the queue changes over apply and undo.
    void removedTrackComesBackFinished()
    {
        Deck d;
        d.library(numbered(4));
        d.queue.setSessionCompletedIDs({"t1", "t2"});
        d.queue.rebuildQueue();
        const auto exists = [&d](const QString &id) { return d.sources.tracksByID().contains(id); };

        d.library({numbered(4).at(0), numbered(4).at(1), numbered(4).at(3)});
        const int saves = d.saves;
        d.queue.reconcileSessionCompleted(exists, QStringLiteral("/undo/1/undo-plan.json"));
        QCOMPARE(d.queue.sessionCompletedIDs(), QSet<QString>{"t1"});
        QCOMPARE(d.done.state().setAside.keys(), QStringList{"t2"});
        QCOMPARE(d.saves, saves + 1);

        d.library(numbered(4));
        d.queue.reconcileSessionCompleted(exists, std::nullopt);
        QCOMPARE(d.queue.sessionCompletedIDs(), (QSet<QString>{"t1", "t2"}));
        QVERIFY(d.done.state().setAside.isEmpty());
        d.queue.rebuildQueue();
        QCOMPARE(d.queue.queueIDs(), (QStringList{"t0", "t3"}));
    }

    // A session reset between the apply and its undo: the track comes back unfinished.
    void resetForgetsSetAsideTracks()
    {
        Deck d;
        d.library(numbered(3));
        d.queue.setSessionCompletedIDs({"t1"});
        const auto exists = [&d](const QString &id) { return d.sources.tracksByID().contains(id); };
        d.library({numbered(3).at(0), numbered(3).at(2)});
        d.queue.reconcileSessionCompleted(exists, QStringLiteral("/undo/1/undo-plan.json"));
        d.queue.resetSession();
        QVERIFY(d.done.state().setAside.isEmpty());

        d.library(numbered(3));
        d.queue.reconcileSessionCompleted(exists, std::nullopt);
        QVERIFY(d.queue.sessionCompletedIDs().isEmpty());
    }

    void filterEditsRaiseRevisionAndRebuild()
    {
        Deck d;
        Track house = track("h");
        house.genre = "Deep House";
        d.library({house, track("x")});
        QVERIFY(d.filter.addFilter(C::genreContains("house")));
        QVERIFY(!d.filter.addFilter(C::genreContains("house")));
        QCOMPARE(d.filter.filterRevision(), 2);
        QCOMPARE(d.queue.queueIDs(), QStringList{"h"});

        d.filter.removeFilter(QStringLiteral("no such id"));
        QCOMPARE(d.filter.filterRevision(), 3);
        QCOMPARE(d.rebuilds, 2);

        d.filter.setPlaylistScope(C::playlist("A", "A"));
        d.filter.setPlaylistScope(C::playlist("B", "B"));
        QCOMPARE(d.filter.liveFilterCriteria(), (QList<C>{C::playlist("B", "B"), C::genreContains("house")}));
        d.filter.clearFiltersKeepingScope();
        QCOMPARE(d.filter.liveFilterCriteria(), QList<C>{C::playlist("B", "B")});
        const int before = d.filter.filterRevision();
        d.filter.clearFiltersKeepingScope();
        QCOMPARE(d.filter.filterRevision(), before);
        d.filter.setPlaylistScope(std::nullopt);
        QVERIFY(d.filter.liveFilterCriteria().isEmpty());
        d.filter.clearFilters();
        QCOMPARE(d.filter.filterRevision(), before + 1);
        QCOMPARE(d.queue.queueIDs().size(), 2);
    }

    void myTagsSwitch()
    {
        Deck d;
        d.library({track("a")});
        d.filter.addFilter(C::myTag("1", "Warm"));
        d.filter.addFilter(C::rating(0));
        d.filter.addFilter(C::untagged());
        d.filter.setMyTagsEnabled(false);
        QCOMPARE(d.events, QList<TelemetryEvent>{TelemetryEvent::mytagsDisabled});
        QVERIFY(!d.settings.myTagsEnabled());
        QCOMPARE(d.filter.liveFilterCriteria(), QList<C>{C::rating(0)});
        QCOMPARE(d.retrains, 1);
        QVERIFY(!d.filter.addFilter(C::missingTagIn("c", "Mood")));

        // An override wins and takes the switch instead of the setting.
        d.filter.setPreviewMyTagsOverride(true);
        QVERIFY(d.filter.myTagsOn());
        d.filter.setMyTagsEnabled(false);
        QCOMPARE(d.filter.previewMyTagsOverride(), std::optional<bool>(false));
        QVERIFY(!d.settings.myTagsEnabled());
    }

    void duplicatesFilterCountsUsageOnce()
    {
        Deck d;
        d.library({track("a")});
        d.filter.addFilter(C::duplicates());
        d.filter.addFilter(C::duplicates());
        QCOMPARE(d.events, QList<TelemetryEvent>{TelemetryEvent::duplicatesFilter});
    }

    void remoteFilters()
    {
        Deck d;
        d.library({track("a")});
        const QList<C> list{C::rating(0), C::key("1A"), C::rating(0)};
        const int revision = d.filter.applyRemoteFilters(list, FilterCombinator::and_);
        QCOMPARE(d.filter.liveFilterCriteria(), (QList<C>{C::rating(0), C::key("1A")}));
        QCOMPARE(revision, d.filter.filterSyncState().revision);
        QCOMPARE(revision, 2);
        QCOMPARE(d.filter.applyRemoteFilters(list, FilterCombinator::or_), 4); // the combinator raises it too
        const FilterSyncState state = d.filter.filterSyncState();
        QCOMPARE(state.combinator, FilterCombinator::or_);
        QCOMPARE(state.rev, std::nullopt);
        QCOMPARE(d.queue.queueIDs(), QStringList{"a"});
    }

    void pendingPlaylistAdditions()
    {
        Deck d;
        d.library({track("a"), track("b")}, {playlist("P", "root", Kind::playlist, {"a"})});
        d.sources.append(entry("b", JournalOp::addToPlaylist, "P"));
        d.filter.addFilter(C::missing(MissingField::playlist));
        QVERIFY(d.queue.queueIDs().isEmpty());
        d.filter.setPlaylistScope(C::playlist("P", "P"));
        d.filter.clearFilters();
        d.filter.setPlaylistScope(C::playlist("P", "P"));
        QCOMPARE(d.queue.queueIDs(), QStringList{"a"});
    }

    void previewCounts()
    {
        Deck d;
        d.library({track("a"), track("b"), track("c")},
                  {playlist("A", "root", Kind::playlist, {"a"}), playlist("B", "root", Kind::playlist, {"b", "c"})});
        QCOMPARE(d.queue.previewMatchCount(C::key("none")), 0);
        d.filter.setPlaylistScope(C::playlist("A", "A"));
        QCOMPARE(d.queue.previewMatchCount(C::playlist("B", "B")), 2);
        QCOMPARE(d.queue.previewMatchCount(C::rating(0)), 1);
        QCOMPARE(d.filter.liveFilterCriteria(), QList<C>{C::playlist("A", "A")});
    }

    void computedEmptyDuplicatesAreKept()
    {
        Deck d;
        Track a = track("a", {}, "Intro");
        a.artist = "DJ X";
        Track b = a;
        b.id = "b";
        d.library({a, b});
        d.lookups.setDuplicateIDsCache(QSet<QString>{});
        d.filter.addFilter(C::duplicates());
        QVERIFY(d.queue.queueIDs().isEmpty());
        d.lookups.setDuplicateIDsCache(std::nullopt);
        d.queue.rebuildQueue();
        QCOMPARE(d.queue.queueIDs().size(), 2);
        QVERIFY(d.lookups.duplicateIDsCache().has_value());
    }
};

QTEST_GUILESS_MAIN(TestDeckQueue)
#include "tst_deckqueue.moc"
