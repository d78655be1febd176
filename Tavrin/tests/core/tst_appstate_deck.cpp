// The main model's deck and edits joined: filters and order drive the queue,
// swipes and edits land in the Change List, tag-library changes repair the
// filter, and a reload keeps the deck in line with the new working copy.
#include "EditsTestSupport.h"
#include "deck/DeckQueue.h"
#include "deck/LiveFilter.h"
#include "deck/LibraryLookups.h"
#include "edits/TrackEdits.h"
#include "edits/SwipeController.h"
#include "edits/MyTagLibraryEdits.h"
#include "edits/CompanionEdits.h"
#include "apply/PendingChanges.h"
#include "LibraryRefresh.h"
#include "AppSettings.h"
#include "JournalStore.h"
#include "edits/EditTypes.h"
#include "model/FilterCriterion.h"
#include "model/QueueSort.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace editstest;
using C = FilterCriterion;

// Each test builds its own Model, so no deck, journal or filter state carries over and the tests
// can run in any order.
class TestAppStateDeck : public QObject
{
    Q_OBJECT

    struct Model : testhome::Home {
        // Takes the data folder rather than the state, so tests compare the journal as stored and
        // not the list held in memory.
        QStringList lines() const { return journalLines(data()); }
    };

    // The order matters: the snapshot must be in the data folder before it can be loaded, and the
    // journal is loaded ahead of the working copy. The queue is built last, from both.
    std::unique_ptr<Model> makeModel()
    {
        auto model = std::make_unique<Model>();
        // QVERIFY expands to a bare return on failure, which does not compile in a function
        // returning a pointer, so a void lambda wraps it. A failure marks the test as failed but
        // leaves only the lambda; makeModel() still runs on and returns a model.
        [&] { QVERIFY(testhome::writeSnapshot(model->data(), library())); }();
        AppState &state = model->make();
        state.journal()->load();
        [&] { QVERIFY(testhome::loadWorkingCopy(state)); }();
        state.deckQueue()->rebuildQueue();
        return model;
    }

private slots:
    void filterAndOrderDriveTheQueue()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        // With no sort chosen the queue runs from track 7 down to 1. The deck is only its front:
        // of seven queued tracks it holds five, while 2 and 1 wait behind.
        QCOMPARE(state.deckQueue()->queueIDs(), (QStringList{tid(7), tid(6), tid(5), tid(4), tid(3), tid(2), tid(1)}));
        QCOMPARE(state.deckQueue()->deckIDs(), (QStringList{tid(7), tid(6), tid(5), tid(4), tid(3)}));

        QSignalSpy queueSpy(state.deckQueue(), &DeckQueue::queueIDsChanged);
        QSignalSpy revisionSpy(state.liveFilter(), &LiveFilter::filterRevisionChanged);
        QVERIFY(state.liveFilter()->addFilter(C::rating(0)));
        QCOMPARE(state.deckQueue()->queueIDs(), (QStringList{tid(6), tid(3)}));
        QCOMPARE(state.deckQueue()->deckIDs(), (QStringList{tid(6), tid(3)}));
        // The revision is compared as an absolute number, so one more bump during set-up would
        // break this line. The spy counts only from its creation and sees the single change made
        // by addFilter().
        QCOMPARE(state.liveFilter()->filterRevision(), 2);
        QVERIFY(queueSpy.count() >= 1);
        QCOMPARE(revisionSpy.count(), 1);
        // The criterion is only previewed, never added: the next queue check still finds tracks 3
        // and 6, not just the one match.
        QCOMPARE(state.deckQueue()->previewMatchCount(C::titleContains(QStringLiteral("Title 6"))), 1);

        // A new sort reorders the queue at once, without a call to rebuildQueue().
        state.deckQueue()->setQuerySort(QueueSort::dateAddedAsc);
        QCOMPARE(state.deckQueue()->queueIDs(), (QStringList{tid(3), tid(6)}));
        // Clearing the filters leaves the sort alone: all seven tracks are back, but track 1 now
        // leads instead of 7.
        state.liveFilter()->clearFilters();
        QCOMPARE(state.deckQueue()->queueIDs().size(), 7);
        QCOMPARE(state.deckQueue()->queueIDs().first(), tid(1));
    }

    void swipesAndEditsReachTheChangeList()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        QVERIFY(!state.canUndo());

        // Repeated ratings of one track merge into one line that keeps the newest value and the
        // value before the first edit. Going 1, 4, 5, 2 leaves "2" with the old value "1", not
        // "5".
        QVERIFY(state.trackEdits()->setRating(4, tid(7)).isAppended());
        QVERIFY(state.trackEdits()->setRating(5, tid(7)).isAppended());
        QVERIFY(state.trackEdits()->setRating(2, tid(7)).isAppended());
        QCOMPARE(model->lines(),
                 QStringList{line(QStringLiteral("setRating"), 7, QStringLiteral("2"), QStringLiteral("1"))});
        // Rating the track 1 again matches that old value, so nothing is left to change and the
        // pending line disappears.
        QCOMPARE(state.trackEdits()->setRating(1, tid(7)).kind, AppendOutcome::Kind::coalescedAway);
        QVERIFY(model->lines().isEmpty());

        QSignalSpy undoSpy(&state, &AppState::canUndoChanged);
        // One sortOut() does two things: it queues the removal in the journal, and it swipes the
        // track from the deck into the session's completed set. That is why it takes two undo
        // calls below to reverse it.
        QVERIFY(state.swipes()->sortOut(tid(7), RemovalReason::unwanted));
        QCOMPARE(model->lines(),
                 QStringList{line(QStringLiteral("removeTrack"), 7, QStringLiteral("unwanted"), QString())});
        QVERIFY(!state.deckQueue()->deckIDs().contains(tid(7)));
        QVERIFY(state.deckQueue()->sessionCompletedIDs().contains(tid(7)));
        QVERIFY(state.canUndo());
        QVERIFY(undoSpy.count() >= 1);

        // Later sends the track to the end of the queue without completing it. The deck began as
        // 7, 6, 5, 4, 3; with 7 sorted out and 6 put off, three remain, and it is not topped up
        // with 2 and 1 at this point.
        state.swipes()->swipeLater(tid(6));
        QCOMPARE(state.deckQueue()->deckIDs(), (QStringList{tid(5), tid(4), tid(3)}));
        QCOMPARE(state.deckQueue()->queueIDs().last(), tid(6));

        // Undo never brings a Later back. The first takes back the sort-out's
        // swipe (its removal stays pending), the second the removal itself.
        QCOMPARE(state.swipes()->undoLastSwipe(), std::optional<QString>(tid(7)));
        QCOMPARE(state.deckQueue()->deckIDs().first(), tid(7));
        QVERIFY(!state.deckQueue()->sessionCompletedIDs().contains(tid(7)));
        QCOMPARE(state.trackEdits()->pendingRemovalReason(tid(7)),
                 std::optional<RemovalReason>(RemovalReason::unwanted));
        QCOMPARE(state.swipes()->undoLastSwipe(), std::optional<QString>(tid(7)));
        QVERIFY(model->lines().isEmpty());
        // Track 6 was the latest swipe, yet nothing is left to undo, so a Later must not count
        // towards canUndo() either.
        QCOMPARE(state.swipes()->undoLastSwipe(), std::nullopt);
        QVERIFY(!state.canUndo());
    }

    // The other way back from a removal: the entry is discarded from the Change List and no undo
    // is called, yet the deck must recover the track by itself.
    void discardingARemovalBringsTheTrackBack()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        QVERIFY(state.swipes()->sortOut(tid(7), RemovalReason::defective));
        QVERIFY(!state.deckQueue()->deckIDs().contains(tid(7)));
        QVERIFY(state.pendingChanges()->discardEntry(state.journal()->entries().constFirst()));
        QVERIFY(state.journal()->entries().isEmpty());
        QCOMPARE(state.deckQueue()->deckIDs().first(), tid(7));
        QCOMPARE(state.trackEdits()->pendingRemovalReason(tid(7)), std::nullopt);
    }

    void tagLibraryChangesRepairTheFilter()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        // An empty optional means success here. The new id is not returned, so the loop below
        // finds it by name in the resolved overlay, which already includes the pending creation.
        QCOMPARE(state.tagLibraryEdits()->createTag(QStringLiteral("1"), QStringLiteral("Deep")), std::nullopt);
        QString created;
        for (const TagCategory &category : state.lookups()->resolvedTagOverlay().categories) {
            for (const TagDef &tag : category.tags) {
                if (tag.name == QStringLiteral("Deep"))
                    created = tag.id;
            }
        }
        QVERIFY(!created.isEmpty());
        QVERIFY(state.liveFilter()->addFilter(C::myTag(created, QStringLiteral("Deep"))));
        QVERIFY(state.liveFilter()->addFilter(C::myTag(QStringLiteral("102"), QStringLiteral("Peak"))));
        // Read after both filters are in place, so the difference checked below comes from the
        // rename alone.
        const int revision = state.liveFilter()->filterRevision();

        QCOMPARE(state.tagLibraryEdits()->renameTag(created, QStringLiteral("Deeper")), std::nullopt);
        // A criterion carries the tag's name beside its id. The rename must rewrite that name in
        // place, keeping the order and the other filter, and count as one revision.
        QCOMPARE(state.liveFilter()->liveFilterCriteria(),
                 (QList<C>{C::myTag(created, QStringLiteral("Deeper")),
                           C::myTag(QStringLiteral("102"), QStringLiteral("Peak"))}));
        QCOMPARE(state.liveFilter()->filterRevision(), revision + 1);

        // Discarding the creation takes the tag away, and with it its filter.
        QUuid creation;
        // The creation is found by its operation rather than its position, so the test does not
        // depend on how the rename was journaled.
        for (const JournalEntry &entry : state.journal()->entries()) {
            if (entry.op == JournalOp::createTag)
                creation = entry.id;
        }
        QVERIFY(state.pendingChanges()->discardEntry(creation));
        QCOMPARE(state.liveFilter()->liveFilterCriteria(),
                 QList<C>{C::myTag(QStringLiteral("102"), QStringLiteral("Peak"))});

        QVERIFY(state.tagSuggestions(tid(1)).isEmpty());
    }

    void companionEditsNoteTheirPlaylist()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        QCOMPARE(state.playlistMemberships(tid(2)), QSet<QString>{});
        // Companion edits arrive as plain strings: track id, operation name and value. For
        // addToPlaylist the value is the playlist's id, which must show up both in the memberships
        // and among the recent playlists.
        QCOMPARE(
            state.companionEdits()->applyRemoteEdit(tid(2), QStringLiteral("addToPlaylist"), QStringLiteral("P1")).kind,
            RemoteEditOutcome::Kind::accepted);
        QCOMPARE(state.playlistMemberships(tid(2)), QSet<QString>{QStringLiteral("P1")});
        QCOMPARE(state.settings()->recentPlaylistIDs(), QStringList{QStringLiteral("P1")});
        QCOMPARE(state.recentPlaylists().size(), 1);
        // The operation and value are ordinary ones; the unknown track id is what gets this edit
        // rejected.
        QCOMPARE(state.companionEdits()
                     ->applyRemoteEdit(QStringLiteral("nope"), QStringLiteral("setRating"), QStringLiteral("3"))
                     .kind,
                 RemoteEditOutcome::Kind::rejected);

        QVERIFY(state.companionEdits()->applyRemoteDone(tid(3), true));
        QVERIFY(state.deckQueue()->sessionCompletedIDs().contains(tid(3)));
        QVERIFY(!state.deckQueue()->queueIDs().contains(tid(3)));
    }

    void reloadKeepsTheDeckInLine()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        // One track put off and one kept give the session both kinds of swipe before the library
        // shrinks.
        state.swipes()->swipeLater(tid(7));
        QVERIFY(state.swipes()->keep(tid(6)));
        Snapshot smaller = library();
        smaller.generatedAt = QStringLiteral("2026-03-02T09:00:00Z");
        // Track 5 is still waiting in the deck and track 6 is already completed, so the reload has
        // to clear out a waiting id as well as a finished one.
        smaller.tracks.removeIf([](const Track &track) { return track.id == tid(5) || track.id == tid(6); });
        QVERIFY(testhome::writeSnapshot(model->data(), smaller));
        QVERIFY(testhome::loadWorkingCopy(state));
        // Must follow the load, because the deck is brought in line with the new track list.
        state.libraryRefresh()->reconcileDeckAfterReload();
        QVERIFY(!state.deckQueue()->queueIDs().contains(tid(5)));
        QVERIFY(!state.deckQueue()->deckIDs().contains(tid(5)));
        QVERIFY(!state.deckQueue()->sessionCompletedIDs().contains(tid(6)));
        // The swipe history has to forget track 6 too, or an undo could bring back a track the
        // library no longer has.
        for (const DeckQueue::SwipeEvent &event : state.deckQueue()->swipeEvents())
            QVERIFY(event.trackID != tid(6));
        QCOMPARE(state.lookups()->duplicateIDsCache(), std::nullopt);
    }

    void healthReportFillsTheDuplicatesCache()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        QCOMPARE(state.lookups()->duplicateIDsCache(), std::nullopt);
        state.refreshHealthReport();
        // The report arrives later, so the check is retried while events are processed, for up to
        // ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(state.healthReport().has_value(), 10000);
        // No duplicates is an answer, not an absent one.
        QCOMPARE(state.lookups()->duplicateIDsCache(), std::optional<QSet<QString>>(QSet<QString>{}));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestAppStateDeck)
#include "tst_appstate_deck.moc"
