// The main model's deck and edits joined: filters and order drive the queue,
// swipes and edits land in the Change List, tag-library changes repair the
// filter, and a reload keeps the deck in line with the new working copy.
#include "EditsTestSupport.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace editstest;
using C = FilterCriterion;

class TestAppStateDeck : public QObject
{
    Q_OBJECT

    struct Model : testhome::Home {
        QStringList lines() const { return journalLines(data()); }
    };

    std::unique_ptr<Model> makeModel()
    {
        auto model = std::make_unique<Model>();
        [&] { QVERIFY(testhome::writeSnapshot(model->data(), library())); }();
        AppState &state = model->make();
        state.journal()->load();
        [&] { QVERIFY(testhome::loadWorkingCopy(state)); }();
        state.rebuildQueue();
        return model;
    }

private slots:
    void filterAndOrderDriveTheQueue()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        QCOMPARE(state.queueIDs(), (QStringList{tid(7), tid(6), tid(5), tid(4), tid(3), tid(2), tid(1)}));
        QCOMPARE(state.deckIDs(), (QStringList{tid(7), tid(6), tid(5), tid(4), tid(3)}));

        QSignalSpy queueSpy(&state, &AppState::queueIDsChanged);
        QSignalSpy revisionSpy(&state, &AppState::filterRevisionChanged);
        QVERIFY(state.addFilter(C::rating(0)));
        QCOMPARE(state.queueIDs(), (QStringList{tid(6), tid(3)}));
        QCOMPARE(state.deckIDs(), (QStringList{tid(6), tid(3)}));
        QCOMPARE(state.filterRevision(), 2);
        QVERIFY(queueSpy.count() >= 1);
        QCOMPARE(revisionSpy.count(), 1);
        QCOMPARE(state.previewMatchCount(C::titleContains(QStringLiteral("Title 6"))), 1);

        state.setQuerySort(QueueSort::dateAddedAsc);
        QCOMPARE(state.queueIDs(), (QStringList{tid(3), tid(6)}));
        state.clearFilters();
        QCOMPARE(state.queueIDs().size(), 7);
        QCOMPARE(state.queueIDs().first(), tid(1));
    }

    void swipesAndEditsReachTheChangeList()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        QVERIFY(!state.canUndo());

        QVERIFY(state.setRating(4, tid(7)).isAppended());
        QVERIFY(state.setRating(5, tid(7)).isAppended());
        QVERIFY(state.setRating(2, tid(7)).isAppended());
        QCOMPARE(model->lines(), QStringList{line(QStringLiteral("setRating"), 7, QStringLiteral("2"), QStringLiteral("1"))});
        QCOMPARE(state.setRating(1, tid(7)).kind, AppendOutcome::Kind::coalescedAway);
        QVERIFY(model->lines().isEmpty());

        QSignalSpy undoSpy(&state, &AppState::canUndoChanged);
        QVERIFY(state.sortOut(tid(7), RemovalReason::unwanted));
        QCOMPARE(model->lines(), QStringList{line(QStringLiteral("removeTrack"), 7, QStringLiteral("unwanted"), QString())});
        QVERIFY(!state.deckIDs().contains(tid(7)));
        QVERIFY(state.sessionCompletedIDs().contains(tid(7)));
        QVERIFY(state.canUndo());
        QVERIFY(undoSpy.count() >= 1);

        state.swipeLater(tid(6));
        QCOMPARE(state.deckIDs(), (QStringList{tid(5), tid(4), tid(3)}));
        QCOMPARE(state.queueIDs().last(), tid(6));

        // Undo never brings a Later back. The first takes back the sort-out's
        // swipe (its removal stays pending), the second the removal itself.
        QCOMPARE(state.undoLastSwipe(), std::optional<QString>(tid(7)));
        QCOMPARE(state.deckIDs().first(), tid(7));
        QVERIFY(!state.sessionCompletedIDs().contains(tid(7)));
        QCOMPARE(state.pendingRemovalReason(tid(7)), std::optional<RemovalReason>(RemovalReason::unwanted));
        QCOMPARE(state.undoLastSwipe(), std::optional<QString>(tid(7)));
        QVERIFY(model->lines().isEmpty());
        QCOMPARE(state.undoLastSwipe(), std::nullopt);
        QVERIFY(!state.canUndo());
    }

    void discardingARemovalBringsTheTrackBack()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        QVERIFY(state.sortOut(tid(7), RemovalReason::defective));
        QVERIFY(!state.deckIDs().contains(tid(7)));
        QVERIFY(state.discardEntry(state.journal()->entries().constFirst()));
        QVERIFY(state.journal()->entries().isEmpty());
        QCOMPARE(state.deckIDs().first(), tid(7));
        QCOMPARE(state.pendingRemovalReason(tid(7)), std::nullopt);
    }

    void tagLibraryChangesRepairTheFilter()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        QCOMPARE(state.createTag(QStringLiteral("1"), QStringLiteral("Deep")), std::nullopt);
        QString created;
        for (const TagCategory &category : state.resolvedTagOverlay().categories) {
            for (const TagDef &tag : category.tags) {
                if (tag.name == QStringLiteral("Deep"))
                    created = tag.id;
            }
        }
        QVERIFY(!created.isEmpty());
        QVERIFY(state.addFilter(C::myTag(created, QStringLiteral("Deep"))));
        QVERIFY(state.addFilter(C::myTag(QStringLiteral("102"), QStringLiteral("Peak"))));
        const int revision = state.filterRevision();

        QCOMPARE(state.renameTag(created, QStringLiteral("Deeper")), std::nullopt);
        QCOMPARE(state.liveFilterCriteria(),
                 (QList<C>{C::myTag(created, QStringLiteral("Deeper")), C::myTag(QStringLiteral("102"), QStringLiteral("Peak"))}));
        QCOMPARE(state.filterRevision(), revision + 1);

        // Discarding the creation takes the tag away, and with it its filter.
        QUuid creation;
        for (const JournalEntry &entry : state.journal()->entries()) {
            if (entry.op == JournalOp::createTag)
                creation = entry.id;
        }
        QVERIFY(state.discardEntry(creation));
        QCOMPARE(state.liveFilterCriteria(), QList<C>{C::myTag(QStringLiteral("102"), QStringLiteral("Peak"))});

        QVERIFY(state.tagSuggestions(tid(1)).isEmpty());
    }

    void companionEditsNoteTheirPlaylist()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        QCOMPARE(state.playlistMemberships(tid(2)), QSet<QString>{});
        QCOMPARE(state.applyRemoteEdit(tid(2), QStringLiteral("addToPlaylist"), QStringLiteral("P1")).kind,
                 RemoteEditOutcome::Kind::accepted);
        QCOMPARE(state.playlistMemberships(tid(2)), QSet<QString>{QStringLiteral("P1")});
        QCOMPARE(state.settings()->recentPlaylistIDs(), QStringList{QStringLiteral("P1")});
        QCOMPARE(state.recentPlaylists().size(), 1);
        QCOMPARE(state.applyRemoteEdit(QStringLiteral("nope"), QStringLiteral("setRating"), QStringLiteral("3")).kind,
                 RemoteEditOutcome::Kind::rejected);

        QVERIFY(state.applyRemoteDone(tid(3), true));
        QVERIFY(state.sessionCompletedIDs().contains(tid(3)));
        QVERIFY(!state.queueIDs().contains(tid(3)));
    }

    void reloadKeepsTheDeckInLine()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        state.swipeLater(tid(7));
        QVERIFY(state.keep(tid(6)));
        Snapshot smaller = library();
        smaller.generatedAt = QStringLiteral("2026-03-02T09:00:00Z");
        smaller.tracks.removeIf([](const Track &track) { return track.id == tid(5) || track.id == tid(6); });
        QVERIFY(testhome::writeSnapshot(model->data(), smaller));
        QVERIFY(testhome::loadWorkingCopy(state));
        state.reconcileDeckAfterReload();
        QVERIFY(!state.queueIDs().contains(tid(5)));
        QVERIFY(!state.deckIDs().contains(tid(5)));
        QVERIFY(!state.sessionCompletedIDs().contains(tid(6)));
        for (const AppState::SwipeEvent &event : state.swipeEvents())
            QVERIFY(event.trackID != tid(6));
        QCOMPARE(state.duplicateIDsCache(), std::nullopt);
    }

    void healthReportFillsTheDuplicatesCache()
    {
        auto model = makeModel();
        AppState &state = *model->state;
        QCOMPARE(state.duplicateIDsCache(), std::nullopt);
        state.refreshHealthReport();
        QTRY_VERIFY_WITH_TIMEOUT(state.healthReport().has_value(), 10000);
        // No duplicates is an answer, not an absent one.
        QCOMPARE(state.duplicateIDsCache(), std::optional<QSet<QString>>(QSet<QString>{}));
    }
};

QTEST_MAIN(TestAppStateDeck)
#include "tst_appstate_deck.moc"
