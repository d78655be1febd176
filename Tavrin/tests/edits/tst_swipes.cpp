/*
 * Plays keep, sort-out, later and undo swipes on a small deck and checks what each one leaves
 * behind. The controller works on the same edits object and deck that the fixture holds, so tests
 * arrange the deck directly and read the results from it. After a step, four things are compared
 * together: the visible deck, the queue behind it, the set of done tracks and the journal lines.
 * Undo goes by age: each call takes back the newest swipe or Mac edit and returns its track, or
 * nullopt when none is left.
 */
#include "DiagnosticsLog.h"
#include "SwipeController.h"
#include "EditsTestSupport.h"

#include <QTest>

using namespace editstest;

namespace {

// The controller is built from edits and deck, which exist by then because C++ constructs the base
// first. Five of the seven queued tracks are on the deck, so T6 and T7 show when it is refilled.
struct Session : Fixture {
    SwipeController swipes{*edits, deck};

    Session()
    {
        deck.queue = {"T1", "T2", "T3", "T4", "T5", "T6", "T7"};
        deck.deck = {"T1", "T2", "T3", "T4", "T5"};
    }

    // A failing QCOMPARE returns from this helper alone: the test is marked failed, but the steps
    // after the call still run.
    void check(const QStringList &expectedDeck, const QStringList &expectedQueue, const QSet<QString> &expectedDone,
               const QStringList &expectedLines) const
    {
        QCOMPARE(deck.deck, expectedDeck);
        QCOMPARE(deck.queue, expectedQueue);
        QCOMPARE(deck.done, expectedDone);
        QCOMPARE(lines(), expectedLines);
    }
};

} // namespace

class SwipesTest : public QObject
{
    Q_OBJECT

private slots:
    void sevenTrackSession()
    {
        Session s;
        const QString mark = line("removeTrack", 2, "unwanted", "");

        QVERIFY(s.swipes.keep("T1"));
        s.check({"T2", "T3", "T4", "T5"}, {"T2", "T3", "T4", "T5", "T6", "T7"}, {"T1"}, {});

        QVERIFY(s.swipes.sortOut("T2", RemovalReason::unwanted));
        s.check({"T3", "T4", "T5"}, {"T3", "T4", "T5", "T6", "T7"}, {"T1", "T2"}, {mark});

        // T3 moves to the end of the queue. Only T4 and T5 remain on the deck, which is then
        // filled to five in queue order, so T3 comes round again as the last card.
        s.swipes.swipeLater("T3");
        s.check({"T4", "T5", "T6", "T7", "T3"}, {"T4", "T5", "T6", "T7", "T3"}, {"T1", "T2"}, {mark});
        QCOMPARE(s.deck.events.size(), 2); // Later leaves no swipe to undo

        // The Sort Out swipe is newer than its own mark: the card comes back marked.
        QCOMPARE(s.swipes.undoLastSwipe(), std::optional<QString>("T2"));
        // T2 returns to the front of both lists. The deck stays at five cards, so T3 drops off it
        // but keeps its place at the end of the queue.
        s.check({"T2", "T4", "T5", "T6", "T7"}, {"T2", "T4", "T5", "T6", "T7", "T3"}, {"T1"}, {mark});

        // Then the mark itself goes; the card is already on top.
        QCOMPARE(s.swipes.undoLastSwipe(), std::optional<QString>("T2"));
        s.check({"T2", "T4", "T5", "T6", "T7"}, {"T2", "T4", "T5", "T6", "T7", "T3"}, {"T1"}, {});

        QCOMPARE(s.swipes.undoLastSwipe(), std::optional<QString>("T1"));
        s.check({"T1", "T2", "T4", "T5", "T6"}, {"T1", "T2", "T4", "T5", "T6", "T7", "T3"}, {}, {});

        const qint64 undos = DiagnosticsLog::shared().counters().value(QStringLiteral("mac_undo"));
        QCOMPARE(s.swipes.undoLastSwipe(), std::nullopt);
        // An undo that finds nothing is still counted, which is why the counter was read just
        // before the call.
        QCOMPARE(DiagnosticsLog::shared().counters().value(QStringLiteral("mac_undo")), undos + 1);
        QVERIFY(!s.swipes.canUndo());
        // Sort Out reports its mark as well as its swipe; the undos add no event.
        QCOMPARE(s.usage, QList<TelemetryEvent>({TelemetryEvent::swipe, TelemetryEvent::removeTrack,
                                                 TelemetryEvent::swipe, TelemetryEvent::swipe}));
    }

    void undoTakesANewerEditBeforeASwipe()
    {
        Session s;
        QVERIFY(s.swipes.keep("T1"));
        s.deck.deck = {"T3", "T4", "T5"};
        QVERIFY(s.edits->setRating(4, "T6").isAppended());

        // The rating is newer than the swipe, so it goes first. T6 jumps to the front although it
        // was not on the deck, and T1 stays done until the next undo.
        QCOMPARE(s.swipes.undoLastSwipe(), std::optional<QString>("T6"));
        s.check({"T6", "T3", "T4", "T5"}, {"T6", "T2", "T3", "T4", "T5", "T7"}, {"T1"}, {});
        QCOMPARE(s.swipes.undoLastSwipe(), std::optional<QString>("T1"));
        QCOMPARE(s.deck.deck.constFirst(), QStringLiteral("T1"));
    }

    void undoLeavesCompanionAndTagLibraryEntriesAlone()
    {
        Session s;
        s.edits->setJournalStamp({QStringLiteral("device:0a1b2c3d"), QStringLiteral("op-1")});
        QVERIFY(s.edits->setRating(5, "T3").isAppended());
        s.edits->setJournalStamp({});
        JournalEntry created;
        created.id = QUuid::createUuid();
        created.ts = QStringLiteral("2026-03-01T18:04:05Z");
        created.op = JournalOp::createTag;
        created.value = QStringLiteral(R"({"categoryID":"2","name":"Dub"})");
        created.tagID = QStringLiteral("777");
        // The origin is the Mac, not a device, so it is the operation that keeps undo away from
        // this entry.
        created.origin = QStringLiteral("mac");
        QVERIFY(s.journal->append(created));
        QVERIFY(s.edits->setRating(4, "T4").isAppended());
        QVERIFY(s.edits->setGenre("Disco", "T5").isAppended());

        QCOMPARE(s.swipes.undoLastSwipe(), std::optional<QString>("T5"));
        QCOMPARE(s.swipes.undoLastSwipe(), std::optional<QString>("T4"));
        // The two entries left are older than the edits just undone, so this call meets both and
        // must pass over them.
        QCOMPARE(s.swipes.undoLastSwipe(), std::nullopt);
        QCOMPARE(s.journal->entries().size(), 2);
        QCOMPARE(s.journal->entries().at(0).trackID, QStringLiteral("T3"));
        QCOMPARE(s.journal->entries().at(1).op, JournalOp::createTag);
    }

    void keepWithdrawsAPendingMark()
    {
        Session s;
        QVERIFY(s.edits->setRemoval(RemovalReason::defective, "T2").isAppended());
        QVERIFY(s.swipes.keep("T2"));
        s.check({"T1", "T3", "T4", "T5"}, {"T1", "T3", "T4", "T5", "T6", "T7"}, {"T2"}, {});
    }

    void keepFailsWhenTheMarkCannotBeWithdrawn()
    {
        Session s;
        QVERIFY(s.edits->setRemoval(RemovalReason::defective, "T2").isAppended());
        // Edits are refused from here on, so the mark on T2 cannot be withdrawn and T3 cannot be
        // marked. Both swipes must then fail before they touch the deck, the queue or the swipe
        // events.
        s.undoing = true;
        QVERIFY(!s.swipes.keep("T2"));
        QVERIFY(!s.swipes.sortOut("T3", RemovalReason::unwanted));
        s.check({"T1", "T2", "T3", "T4", "T5"}, {"T1", "T2", "T3", "T4", "T5", "T6", "T7"}, {},
                {line("removeTrack", 2, "defective", "")});
        QVERIFY(s.deck.events.isEmpty());
    }

    void laterOnTheOnlyQueuedTrack()
    {
        Session s;
        // The end of a queue of one is also its front, so the card must come straight back instead
        // of leaving an empty deck.
        s.deck.queue = {"T4"};
        s.deck.deck = {"T4"};
        s.swipes.swipeLater("T4");
        QCOMPARE(s.deck.queue, QStringList{"T4"});
        QCOMPARE(s.deck.deck, QStringList{"T4"});
    }
};

QTEST_GUILESS_MAIN(SwipesTest)
#include "tst_swipes.moc"
