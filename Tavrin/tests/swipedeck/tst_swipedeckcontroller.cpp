// The deck view's state machine over a real main model: queued swipes, the
// commit and its undo, failing writes and their notice, the locks, the card
// model's row changes and the player following the front card.
#include "EditsTestSupport.h"

#include "AppDefaults.h"
#include "AppState.h"
#include "edits/TrackEdits.h"
#include "edits/SwipeController.h"
#include "AppViewState.h"
#include "deck/DeckQueue.h"
#include "deck/PresenceLock.h"
#include "deck/DeckRequests.h"
#include "apply/ApplyCoordinator.h"
#include "AppSettings.h"
#include "JournalStore.h"
#include "edits/EditTypes.h"
#include "TestHome.h"
#include "FakeCompanionPresence.h"
#include "Announcer.h"
#include "FakeAudioEngine.h"
#include "PlayerController.h"
#include "SwipeDeckController.h"
#include "StartupPhases.h"
#include "TrackCoverProvider.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPromise>
#include <QThreadPool>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace editstest;

namespace {

// The deck's single-shot wait on a clock the test advances.
class ManualTimer final : public DeckTimer
{
public:
    // The clock in milliseconds. It moves only through advance(), so the tests never depend on
    // real time.
    qint64 now = 0;
    // The moment at which the wait ends, on the same clock as now. Empty means that no wait is
    // running.
    std::optional<qint64> due;
    std::function<void()> fire;

    // A second start replaces the running wait and its callback.
    void start(std::chrono::milliseconds delay, std::function<void()> f) override
    {
        due = now + delay.count();
        fire = std::move(f);
    }
    void stop() override
    {
        due.reset();
        fire = {};
    }
    bool isActive() const override { return due.has_value(); }
    // Moves the clock in one jump and fires at most once. A wait of 800 started at 0 is silent
    // after advance(799) and fires on the next advance(1). A wait started from within the callback
    // counts from the end of the jump.
    void advance(qint64 ms)
    {
        now += ms;
        if (due && now >= *due) {
            // The wait is cleared and the callback taken out before it runs, so the callback may
            // call start() again without its new wait being wiped afterwards.
            due.reset();
            std::exchange(fire, {})();
        }
    }
};

// Lets the cover decode (on the global pool) and its answer (queued to the
// main thread) run to the end.
void settle()
{
    // The order matters: the pool has to be empty first, because its jobs post the answers that
    // the next line delivers. It covers work that is already queued, not jobs started by those
    // answers.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

// PNG loses nothing, so a test can compare a decoded pixel with this colour exactly.
QByteArray pngBytes(const QColor &color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Runs the deck against a real AppState in a temporary folder, with the audio engine, the
// journal's file operations and, where needed, the clock and the companion replaced. Tests play
// the part of the view: they send a key, report with exitStarts() that the card began to leave,
// and end the exit with commitSwipe(). Queued presses move on in a later turn of the event loop,
// which is why the tests wait between commits. The library's front card is tid(7), followed by 6,
// 5, 4 and so on.
class TestSwipeDeckController : public QObject
{
    Q_OBJECT

    struct Fixture {
        // Members are destroyed from the bottom up: the deck goes first, then the state it
        // watches, then the defaults, and the folder with their files last. Keep this order when
        // adding members.
        QTemporaryDir folder;
        // Shared with the AppState, so a test can make writes fail at any later moment.
        std::shared_ptr<FailingRewrites> fileOps = std::make_shared<FailingRewrites>();
        std::unique_ptr<AppDefaults> defaults;
        std::unique_ptr<AppState> state;
        std::unique_ptr<SwipeDeckController> deck;
        FakeAudioEngine *engine = nullptr; // made on the first load
        // Set by buildDeck() and null after a plain make(), so only tests that build the deck anew
        // may use it. It dangles once the deck is reset, until the next buildDeck().
        ManualTimer *timer = nullptr;      // the tutorial's wait, owned by the deck

        QString data() const { return folder.filePath(QStringLiteral("data")); }
        QStringList deckIDs() const { return state->deckQueue()->deckIDs(); }
        // Needs a deck that is not empty.
        QString top() const { return state->deckQueue()->deckIDs().first(); }
        // Sends a fresh press, not an auto-repeat, and returns whether the deck handled it.
        bool key(int k, const QString &text = {}, Qt::KeyboardModifiers m = {})
        {
            return deck->handleKeyPress({k, text, m, false});
        }
        // What the front card does for a command: starts its exit, then reports it.
        void exitStarts() { deck->markExitStarted(top()); }
    };

    // A deck view built anew over the fixture's model; the environment lacks
    // the test marker unless given, so the tutorial may open by itself.
    static void buildDeck(Fixture &f, const Environment &environment)
    {
        f.deck = std::make_unique<SwipeDeckController>();
        auto timer = std::make_unique<ManualTimer>();
        // The deck takes ownership in the next line, so the pointer the tests use has to be taken
        // before the move.
        f.timer = timer.get();
        f.deck->setTutorialTimer(std::move(timer));
        f.deck->setEnvironment(environment);
        // Comes last: the tutorial's wait is already running when this function returns, so the
        // timer and the environment have to be in place before the model is attached.
        f.deck->setAppState(f.state.get());
    }

    // The model of a user past the setup assistant who never saw the tutorial.
    std::unique_ptr<Fixture> makeFirstDeck(int onboardingVersion = 1, int tutorialVersion = 0,
                                           const Environment &environment = {})
    {
        auto f = make();
        // The deck from make() goes away before the versions change, so only the newly built one
        // meets them.
        f->deck.reset();
        f->state->settings()->setOnboardingVersion(onboardingVersion);
        f->state->settings()->setDeckTutorialVersion(tutorialVersion);
        buildDeck(*f, environment);
        return f;
    }

    // Builds from the bottom up: snapshot on disk, state, journal, working copy, queue and finally
    // the deck, which therefore finds a full queue when it is attached. The deck keeps its own
    // timer and environment; buildDeck() is the way to replace those.
    std::unique_ptr<Fixture> make(Snapshot snapshot = library())
    {
        auto f = std::make_unique<Fixture>();
        QDir().mkpath(f->data());
        // QVERIFY leaves with a bare return, which does not compile in a function that returns a
        // value. The lambda gives it a void function to leave; a failure is recorded, but make()
        // itself goes on.
        [&] { QVERIFY(testhome::writeSnapshot(f->data(), snapshot)); }();
        f->defaults = std::make_unique<AppDefaults>(f->folder.filePath(QStringLiteral("defaults.conf")));
        AppState::Dependencies deps =
            testhome::dependencies(f->defaults.get(), f->data(), f->folder.filePath(QStringLiteral("no-bridge")));
        deps.journalFileOps = f->fileOps;
        // The factory may run long after make() has returned. It holds the address of a member of
        // the heap-allocated fixture, which stays put when the unique_ptr is handed over.
        deps.audioEngineFactory = [engine = &f->engine] {
            auto e = std::make_unique<FakeAudioEngine>();
            *engine = e.get();
            return e;
        };
        f->state = std::make_unique<AppState>(deps);
        f->state->journal()->load();
        [&] { QVERIFY(testhome::loadWorkingCopy(*f->state)); }();
        f->state->deckQueue()->rebuildQueue();
        f->deck = std::make_unique<SwipeDeckController>();
        f->deck->setAppState(f->state.get());
        return f;
    }

private slots:
    // Qt Test calls this before each test function and each data row. The announcer is shared by
    // the whole process, and some tests compare its entire history.
    void init() { Announcer::shared().clearHistory(); }

    // Each press made during an exit waits its turn and acts on its own card.
    void threeKeepsDuringOneExitKeepThreeCards()
    {
        auto f = make();
        QCOMPARE(f->deckIDs().first(), tid(7));
        QVERIFY(!f->deck->canUndo());
        // With no exit running, the key becomes the current command at once. The command stays set
        // until the card's commit arrives.
        QVERIFY(f->key(Qt::Key_Right));
        QVERIFY(f->deck->swipeCommand());
        f->exitStarts();
        QVERIFY(f->key(Qt::Key_Right));
        QVERIFY(f->key(Qt::Key_Up));
        // What waits is a direction without a track, so it applies to whichever card is in front
        // when its turn comes.
        QCOMPARE(f->deck->queuedSwipes(), (QList<SwipeDirection>{SwipeDirection::advance(), SwipeDirection::skip()}));
        f->deck->commitSwipe(tid(7), SwipeDirection::advance());
        // The commit clears the command at once but does not start the next queued swipe. That
        // leaves a moment with no command and a queue that is not empty.
        QVERIFY(!f->deck->swipeCommand());
        QCOMPARE(f->top(), tid(6));
        QVERIFY(f->deck->canUndo());
        // A press made after the commit but before the queue moves on waits behind it.
        QVERIFY(f->key(Qt::Key_X, QStringLiteral("x")));
        // Had X become the command here, it would have overtaken the two earlier presses. The
        // queue is now keep, later, sort out.
        QVERIFY(!f->deck->swipeCommand());
        // The first queued one reaches the new front card after this turn.
        QTRY_VERIFY(f->deck->swipeCommand().has_value());
        QCOMPARE(f->deck->swipeCommand()->direction, SwipeDirection::advance());
        f->exitStarts();
        f->deck->commitSwipe(tid(6), SwipeDirection::advance());
        QTRY_VERIFY(f->deck->swipeCommand().has_value());
        QCOMPARE(f->deck->swipeCommand()->direction, SwipeDirection::skip());
        f->exitStarts();
        f->deck->commitSwipe(tid(5), SwipeDirection::skip());
        QTRY_VERIFY(f->deck->swipeCommand().has_value());
        QCOMPARE(f->deck->swipeCommand()->direction, SwipeDirection::remove(RemovalReason::unwanted));
        QCOMPARE(f->top(), tid(4));
        f->exitStarts();
        f->deck->commitSwipe(tid(4), SwipeDirection::remove(RemovalReason::unwanted));
        // Card 5 is missing because "later" does not complete a track; keeping and sorting out do.
        QCOMPARE(f->state->deckQueue()->sessionCompletedIDs(), (QSet<QString>{tid(7), tid(6), tid(4)}));
        // Gives the event loop one more turn, in which a press left in the queue would show up as
        // a command.
        QTest::qWait(0);
        QVERIFY(!f->deck->swipeCommand());
        QVERIFY(f->deck->queuedSwipes().isEmpty());
    }

    // The left arrow queued during an exit takes the reason of the card it reaches.
    void queuedLeftTakesItsOwnCardsReason()
    {
        auto f = make();
        // The reason is set on the next card, while the front card 7 has none. A reason fixed at
        // the time of the press would come out as unwanted.
        f->state->trackEdits()->setRemoval(RemovalReason::duplicate, tid(6));
        f->key(Qt::Key_Right);
        f->exitStarts();
        f->key(Qt::Key_Left);
        f->deck->commitSwipe(tid(7), SwipeDirection::advance());
        QTRY_VERIFY(f->deck->swipeCommand().has_value());
        QCOMPARE(f->deck->swipeCommand()->direction, SwipeDirection::remove(RemovalReason::duplicate));
    }

    // The counterpart without a pending removal: the card reached gets the default reason,
    // unwanted.
    void leftDuringKeepSortsOutTheNextCard()
    {
        auto f = make();
        f->key(Qt::Key_Right);
        f->exitStarts();
        f->key(Qt::Key_Left);
        f->deck->commitSwipe(tid(7), SwipeDirection::advance());
        QTRY_VERIFY(f->deck->swipeCommand().has_value());
        QCOMPARE(f->deck->swipeCommand()->direction, SwipeDirection::remove(RemovalReason::unwanted));
    }

    // An undo that brings the leaving card back drops the presses queued behind it.
    void undoOfTheLeavingCardDropsTheQueue()
    {
        auto f = make();
        // Rated first, so the undo takes back the rating and returns the leaving track.
        f->key(Qt::Key_3, QStringLiteral("3"));
        // The keep is not recorded until its commit, so at this point the rating is still the
        // latest thing to undo.
        f->key(Qt::Key_Right);
        f->exitStarts();
        f->key(Qt::Key_Right);
        f->key(Qt::Key_Right);
        QCOMPARE(f->deck->queuedSwipes().size(), 2);
        f->key(Qt::Key_U, QStringLiteral("u"));
        // The card's animation still ends and reports its commit. The deck has to discard it and
        // also drop the two waiting presses, or they would swipe cards the user never aimed at.
        f->deck->commitSwipe(tid(7), SwipeDirection::advance());
        QTest::qWait(0);
        QVERIFY(!f->deck->swipeCommand());
        QVERIFY(f->deck->queuedSwipes().isEmpty());
        QCOMPARE(f->top(), tid(7));
        QVERIFY(f->state->deckQueue()->sessionCompletedIDs().isEmpty());
    }

    void undoBeforeTheExitEndsRecordsNoKeep()
    {
        auto f = make();
        QVERIFY(f->key(Qt::Key_3, QStringLiteral("3")));
        QCOMPARE(f->state->trackEdits()->effectiveTrack(tid(7))->rating, 3);
        f->key(Qt::Key_Right);
        f->exitStarts();
        QVERIFY(f->key(Qt::Key_U, QStringLiteral("u")));
        // The undo cannot stop the running animation, so the track is marked instead. The commit
        // finds the mark, records nothing and removes it, as the last check shows; a mark left
        // behind would cancel the track's next real swipe.
        QCOMPARE(f->deck->cancelledExitTrackIDs(), QSet<QString>{tid(7)});
        f->deck->commitSwipe(tid(7), SwipeDirection::advance());
        QCOMPARE(f->top(), tid(7));
        QVERIFY(f->state->deckQueue()->sessionCompletedIDs().isEmpty());
        // Back to the library's own value, 7 % 3 = 1, and not to 0.
        QCOMPARE(f->state->trackEdits()->effectiveTrack(tid(7))->rating, 0 + 7 % 3);
        QVERIFY(f->deck->cancelledExitTrackIDs().isEmpty());
    }

    void pendingDuplicateStaysDuplicate()
    {
        auto f = make();
        QVERIFY(f->key(Qt::Key_D, QStringLiteral("d")));
        QCOMPARE(f->deck->swipeCommand()->direction, SwipeDirection::remove(RemovalReason::duplicate));
        f->exitStarts();
        f->deck->commitSwipe(tid(7), SwipeDirection::remove(RemovalReason::duplicate));
        // Undoes through the swipe controller directly and gets back the track that returns to the
        // front.
        QCOMPARE(f->state->swipes()->undoLastSwipe(), std::optional(tid(7)));
        // The track is back with its pending reason; the left arrow keeps it.
        QCOMPARE(f->state->trackEdits()->pendingRemovalReason(tid(7)), std::optional(RemovalReason::duplicate));
        // With nothing pending the arrow would mean unwanted, which would silently change the
        // reason the user had chosen.
        f->key(Qt::Key_Left);
        QCOMPARE(f->deck->swipeCommand()->direction, SwipeDirection::remove(RemovalReason::duplicate));
    }

    void colourKeyTogglesAndFailuresShowTheNotice()
    {
        auto f = make();
        QVERIFY(f->key(Qt::Key_P, QStringLiteral("p")));
        QCOMPARE(f->state->trackEdits()->effectiveTrack(tid(7))->colorID, std::optional(QStringLiteral("1")));
        // The same colour again clears it, which leaves an empty optional and not an empty string.
        QVERIFY(f->key(Qt::Key_P, QStringLiteral("p")));
        QCOMPARE(f->state->trackEdits()->effectiveTrack(tid(7))->colorID, std::nullopt);

        // Both ways of saving the journal have to fail; either one working could still save the
        // edit.
        f->fileOps->failAppends = true;
        f->fileOps->failRewrites = true;
        QSignalSpy notices(f->deck.get(), &SwipeDeckController::noticeChanged);
        // The countdown runs only while the notice is on screen, and the checks on the timer below
        // need it running.
        f->deck->setNoticeOnScreen(true);
        QVERIFY(f->key(Qt::Key_4, QStringLiteral("4")));
        QVERIFY(f->deck->hasNotice());
        QCOMPARE(f->deck->noticeText(), SwipeDeckController::saveFailedNotice);
        QCOMPARE(Announcer::shared().history(), QStringList{SwipeDeckController::saveFailedNotice});
        // Both failures show the same text, so the ID is the only thing that tells the first
        // notice from the second.
        const QString first = f->deck->noticeID();

        // A failed Sort Out: the card has left, a new notice replaces the first.
        f->key(Qt::Key_X, QStringLiteral("x"));
        f->exitStarts();
        f->deck->commitSwipe(tid(7), SwipeDirection::remove(RemovalReason::unwanted));
        QVERIFY(f->deck->noticeID() != first);
        // The repeated text is announced again, since it stands for a new failure.
        QCOMPARE(Announcer::shared().history().size(), 2);
        // A late dismissal of the first leaves the newer one.
        f->deck->dismissNotice(first);
        QVERIFY(f->deck->hasNotice());
        // Its own count ends it.
        QVERIFY(f->deck->noticeTimer().isActive());
        QCOMPARE(f->deck->noticeTimer().interval(), 7000);
        // Its count, shortened, runs out.
        f->deck->setNoticeTimeoutMs(1);
        // QTRY_VERIFY gives up after 5 seconds by default, less than the 7000 ms set before. It
        // passes only because the new timeout also applies to the notice already showing.
        QTRY_VERIFY(!f->deck->hasNotice());
        QVERIFY(!f->deck->noticeTimer().isActive());
    }

    // A notice counts down only while it is on screen, afresh each time it
    // comes back, and a long one stays long enough to be read.
    void noticeStaysUntilItCanBeRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("atLeastMs");
        // 7000 ms is the time for a one-line notice; the longer text below has to get at least
        // 18000.
        QTest::newRow("one line") << SwipeDeckController::saveFailedNotice << 7000;
        QTest::newRow("a held run, four lines")
            << QStringLiteral("Tavrin stopped during the last apply and can't tell yet whether rekordbox has its "
                              "changes: The library \"/home/dj/Library/Pioneer/rekordbox/master.db\" could not be "
                              "found: no such file or directory. They stay locked, not pending, until it can; Tavrin "
                              "asks the bridge again on its own.")
            << 18000;
    }

    void noticeStaysUntilItCanBeRead()
    {
        QFETCH(QString, text);
        QFETCH(int, atLeastMs);
        auto f = make();
        f->state->deckRequests()->showDeckNotice(text);
        // Its window not shown yet.
        QVERIFY(!f->deck->noticeTimer().isActive());
        f->deck->setNoticeOnScreen(true);
        QVERIFY(f->deck->noticeTimer().isActive());
        QVERIFY2(f->deck->noticeTimer().interval() >= atLeastMs,
                 qPrintable(QString::number(f->deck->noticeTimer().interval())));
        // Leaving the screen stops the countdown but keeps the notice, so it cannot expire unseen.
        f->deck->setNoticeOnScreen(false);
        QVERIFY(!f->deck->noticeTimer().isActive());
        QVERIFY(f->deck->hasNotice());
        f->deck->setNoticeOnScreen(true);
        // The margin of 1000 ms allows for the time that passes between the restart and this
        // reading: the first row needs more than 6000 ms left.
        QVERIFY(f->deck->noticeTimer().remainingTime() > atLeastMs - 1000);
    }

    void locksSwallowEveryKey()
    {
        auto f = make();
        f->state->applyCoordinator()->setIsUndoingApply(true);
        QVERIFY(f->deck->applyLocked());
        QCOMPARE(f->deck->applyLockTitle(), QStringLiteral("Undoing Last Apply\u2026"));
        f->deck->setShowHelpOverlay(true);
        // The key is refused and not swallowed, and the open help stays as it was. After the lock
        // ends, the same key closes it.
        QVERIFY(!f->key(Qt::Key_Escape));
        QVERIFY(f->deck->showHelpOverlay());
        f->state->applyCoordinator()->setIsUndoingApply(false);
        QVERIFY(f->key(Qt::Key_Escape));
        QVERIFY(!f->deck->showHelpOverlay());

        // Each text input reports under a name of its own, here "search".
        f->state->deckRequests()->setTextInputActive(QStringLiteral("search"), true);
        QVERIFY(!f->key(Qt::Key_Right));
        QSignalSpy focus(f->deck.get(), &SwipeDeckController::focusRequested);
        // While someone is typing, the deck must not pull the focus away, so no request goes out.
        f->deck->restoreDeckFocus();
        QCOMPARE(focus.size(), 0);
        // Gaining the focus ends the text input state by itself, without the field having to
        // report that it is done.
        f->deck->deckFocusGained();
        QVERIFY(f->key(Qt::Key_Right));
    }

    void tutorialKeys()
    {
        auto f = make();
        f->deck->setShowTutorial(true);
        QVERIFY(f->state->deckRequests()->isDeckTutorialShowing());
        // There is nothing before step 1: the key counts as handled and the step stays.
        QVERIFY(f->key(Qt::Key_Left));
        QCOMPARE(f->deck->tutorialStep(), 1);
        // Four steps forward from 1 reach 5, the last one. The tutorial is still open there; one
        // more press finishes it.
        for (int i = 0; i < 4; ++i)
            f->key(Qt::Key_Right);
        QCOMPARE(f->deck->tutorialStep(), 5);
        // Swallowed: the deck reports the key as handled, yet the card beneath does not move.
        QVERIFY(f->key(Qt::Key_X, QStringLiteral("x")));
        QVERIFY(!f->deck->swipeCommand());
        f->key(Qt::Key_Return);
        QVERIFY(!f->deck->showTutorial());
        // Finishing stores the version, and that is what keeps the tutorial from opening by itself
        // next time.
        QCOMPARE(f->state->settings()->deckTutorialVersion(), 1);
        // The help request does nothing while the tutorial shows, and toggles otherwise.
        f->state->deckRequests()->setHelpOverlayRequest(QUuid::createUuid());
        QVERIFY(f->deck->showHelpOverlay());
    }

    void tutorialOpensOnceAfterTheWait()
    {
        auto f = makeFirstDeck();
        QSignalSpy focus(f->deck.get(), &SwipeDeckController::focusRequested);
        // An open help overlay does not hold the tutorial back. The tutorial closes it when it
        // opens.
        f->deck->setShowHelpOverlay(true);
        QVERIFY(f->deck->canAutoShowTutorial());
        // The wait is 800 ms: nothing at 799, open at 800.
        f->timer->advance(799);
        QVERIFY(!f->deck->showTutorial());
        f->timer->advance(1);
        QVERIFY(f->deck->showTutorial());
        QVERIFY(f->deck->isTutorialVisible());
        QVERIFY(!f->deck->showHelpOverlay());
        QCOMPARE(f->deck->tutorialStep(), 1);
        QVERIFY(f->state->deckRequests()->isDeckTutorialShowing());
        // Opening asks for the focus once, so that the keys reach the deck.
        QCOMPARE(focus.size(), 1);
        // Closed without finishing, it stays closed for this view.
        f->deck->setShowTutorial(false);
        QVERIFY(!f->state->deckRequests()->isDeckTutorialShowing());
        // Opening and closing a sheet normally starts the wait anew, as the next test shows. Here
        // it must not, because this view has already shown the tutorial by itself.
        f->state->viewState()->setShowLibraryHealth(true);
        f->state->viewState()->setShowLibraryHealth(false);
        QVERIFY(!f->timer->isActive());
        f->timer->advance(800);
        QVERIFY(!f->deck->showTutorial());
    }

    void sheetDuringTheWaitPostponesIt()
    {
        auto f = makeFirstDeck();
        f->timer->advance(500);
        f->state->viewState()->setShowLibraryHealth(true);
        // The sheet stops the wait and does not merely pause it. The 500 ms already gone are
        // forgotten, so after the sheet closes a full 800 ms have to pass and not the remaining
        // 300.
        QVERIFY(!f->timer->isActive());
        f->timer->advance(2000);
        QVERIFY(!f->deck->showTutorial());
        f->state->viewState()->setShowLibraryHealth(false);
        f->timer->advance(799);
        QVERIFY(!f->deck->showTutorial());
        f->timer->advance(1);
        QVERIFY(f->deck->showTutorial());
    }

    void tutorialNeverOpensByItself_data()
    {
        QTest::addColumn<int>("onboardingVersion");
        QTest::addColumn<int>("tutorialVersion");
        QTest::addColumn<bool>("testRun");
        QTest::addColumn<bool>("attachedSheet");
        // Each row changes one condition from 1, 0, false, false, the combination in which the
        // tutorial does open.
        QTest::newRow("setup assistant pending") << 0 << 0 << false << false;
        QTest::newRow("tutorial seen") << 1 << 1 << false << false;
        QTest::newRow("test run") << 1 << 0 << true << false;
        QTest::newRow("a window has a sheet") << 1 << 0 << false << true;
    }
    void tutorialNeverOpensByItself()
    {
        QFETCH(int, onboardingVersion);
        QFETCH(int, tutorialVersion);
        QFETCH(bool, testRun);
        QFETCH(bool, attachedSheet);
        Environment environment;
        if (testRun)
            environment.insert(QStringLiteral("TAVRIN_TEST"), QStringLiteral("1"));
        auto f = makeFirstDeck(onboardingVersion, tutorialVersion, environment);
        // Set when the deck is already built, so the deck has to take notice of it after its wait
        // may have begun.
        f->state->viewState()->setWindowHasAttachedSheet(attachedSheet);
        // Far beyond the 800 ms of the wait, so a wait that was merely started late would show
        // too.
        f->timer->advance(10000);
        QVERIFY(!f->deck->showTutorial());
        QVERIFY(!f->deck->tutorialAutoShown());
    }

    void requestOpensAtTheFirstStepUnlessLocked()
    {
        // The tutorial counts as seen here, which stops it from opening by itself but not on
        // request.
        auto f = makeFirstDeck(1, 1);
        // A fresh ID makes each call a new request.
        const auto request = [&] { f->state->deckRequests()->setDeckTutorialRequest(QUuid::createUuid()); };
        f->state->applyCoordinator()->setIsUndoingApply(true);
        request();
        QVERIFY(!f->deck->showTutorial());
        f->state->applyCoordinator()->setIsUndoingApply(false);
        // A request made under the lock is dropped, not kept for later.
        QVERIFY(!f->deck->showTutorial());

        auto companion = std::make_shared<FakeCompanionPresence>();
        companion->holdDeck(QStringLiteral("iPad"), tid(1));
        FakeCompanionPresence::install(*f->state, companion);
        // With the last activity on this machine in the distant past, the refresh lets the device
        // hold the deck.
        f->state->presenceLock()->setLastMacActivity(PresenceLock::distantPast());
        f->state->presenceLock()->refreshPresence();
        QVERIFY(f->deck->lockedByCompanion());
        request();
        QVERIFY(!f->deck->showTutorial());
        f->deck->claimDeck();

        f->deck->setShowHelpOverlay(true);
        // A step left over from earlier; the request has to go back to 1.
        f->deck->setTutorialStepValue(4);
        request();
        QVERIFY(f->deck->showTutorial());
        QCOMPARE(f->deck->tutorialStep(), 1);
        QVERIFY(!f->deck->showHelpOverlay());
        // Opening on request does not use up the one automatic showing.
        QVERIFY(!f->deck->tutorialAutoShown());
    }

    void lockHidesTheTutorialWithoutClosingIt()
    {
        auto f = makeFirstDeck(1, 1);
        f->state->deckRequests()->setDeckTutorialRequest(QUuid::createUuid());
        QVERIFY(f->key(Qt::Key_Right));
        QSignalSpy visible(f->deck.get(), &SwipeDeckController::tutorialVisibleChanged);
        f->state->applyCoordinator()->setIsUndoingApply(true);
        // Two different questions: the tutorial is still open, but the lock covers it. The shared
        // "showing" state follows the first, so it stays on.
        QVERIFY(!f->deck->isTutorialVisible());
        QVERIFY(f->deck->showTutorial());
        QVERIFY(f->state->deckRequests()->isDeckTutorialShowing());
        QVERIFY(visible.size() > 0);
        QVERIFY(!f->key(Qt::Key_Right));
        f->state->applyCoordinator()->setIsUndoingApply(false);
        // It returns at step 2, where it was left; the arrow pressed under the lock did not count.
        QVERIFY(f->deck->isTutorialVisible());
        QCOMPARE(f->deck->tutorialStep(), 2);
        // Out of range from the view: nothing.
        f->deck->setTutorialStepValue(6);
        // The steps run from 1 to 5. Any other value from the view is ignored, not clamped, so the
        // step stays at 2 and does not become 5.
        QCOMPARE(f->deck->tutorialStep(), 2);
        for (int i = 0; i < 3; ++i)
            f->key(Qt::Key_Right);
        QCOMPARE(f->deck->tutorialStep(), 5);
        QCOMPARE(f->state->settings()->deckTutorialVersion(), 1);
        QVERIFY(f->key(Qt::Key_Right));
        QVERIFY(!f->deck->showTutorial());
        QCOMPARE(f->state->settings()->deckTutorialVersion(), 1);
    }

    void leavingTheTabAndComingBackOpensItAgain()
    {
        auto f = makeFirstDeck();
        f->timer->advance(800);
        QVERIFY(f->deck->showTutorial());
        f->key(Qt::Key_Right);
        f->deck.reset();
        // The shared state outlives the deck, so the deck has to clear it when it is destroyed.
        QVERIFY(!f->state->deckRequests()->isDeckTutorialShowing());
        // Going away in the middle of the tutorial is not finishing it. The stored version stays
        // 0, and so the next view opens it again, from step 1.
        QCOMPARE(f->state->settings()->deckTutorialVersion(), 0);
        buildDeck(*f, {});
        QVERIFY(!f->deck->showTutorial());
        f->timer->advance(800);
        QVERIFY(f->deck->showTutorial());
        QCOMPARE(f->deck->tutorialStep(), 1);
        QVERIFY(f->state->deckRequests()->isDeckTutorialShowing());
    }

    void coverFollowsTheFrontCard()
    {
        auto f = make();
        QHash<QString, QPromise<std::optional<QByteArray>> *> asked;
        // The vector owns the promises through pointers, so the addresses in asked stay valid as
        // it grows. Each promise stays open until the test answers it, which lets a test choose
        // the order of the answers.
        std::vector<std::unique_ptr<QPromise<std::optional<QByteArray>>>> promises;
        f->deck->setArtworkSource([&](const Track &track) {
            promises.push_back(std::make_unique<QPromise<std::optional<QByteArray>>>());
            asked.insert(track.id, promises.back().get());
            promises.back()->start();
            return promises.back()->future();
        });
        // No cover is fetched while the tutorial is closed.
        QVERIFY(asked.isEmpty());
        f->state->deckRequests()->setDeckTutorialRequest(QUuid::createUuid());
        QCOMPARE(f->deck->tutorialTitle(), f->state->trackEdits()->effectiveTrack(tid(7))->title);
        QVERIFY(asked.contains(tid(7)));
        // The front card leaves before its cover arrives: the answer is dropped.
        QVERIFY(f->state->swipes()->keep(tid(7)));
        QVERIFY(asked.contains(tid(6)));
        // The answer for card 7 arrives when card 6 is in front. Taking it would show the wrong
        // cover until the right one came.
        asked[tid(7)]->addResult(pngBytes(Qt::red));
        asked[tid(7)]->finish();
        settle();
        QVERIFY(f->deck->tutorialArtworkSource().isEmpty());
        asked[tid(6)]->addResult(pngBytes(Qt::blue));
        asked[tid(6)]->finish();
        settle();
        QVERIFY(!f->deck->tutorialArtworkSource().isEmpty());
        QCOMPARE(f->deck->tutorialArtwork().pixelColor(0, 0), QColor(Qt::blue));
        // Bytes that are no image leave the tutorial without a cover.
        QVERIFY(f->state->swipes()->keep(tid(6)));
        // The blue cover of card 6 goes as soon as the card does, without waiting for the next
        // answer.
        QVERIFY(f->deck->tutorialArtworkSource().isEmpty());
        asked[tid(5)]->addResult(QByteArray("not an image"));
        asked[tid(5)]->finish();
        settle();
        QVERIFY(f->deck->tutorialArtworkSource().isEmpty());
        // Closed: no task, no cover.
        f->deck->finishTutorial();
        QVERIFY(f->deck->tutorialArtworkSource().isEmpty());
    }

    // A new card's cover request starts while its row is inserted; its track
    // must count as shown by then, or the decode answers nothing.
    void coversAreWantedBeforeTheirRowsExist()
    {
        auto f = make();
        DeckCardModel *cards = f->deck->cards();
        QStringList notShownOnInsert;
        // The signal is delivered directly, in the middle of the insertion. A check made after the
        // swipe would come too late to see the order of the two steps.
        connect(cards, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row) {
                const QString id = cards->data(cards->index(row), DeckCardModel::TrackIDRole).toString();
                if (!TrackCoverProvider::isShown(id))
                    notShownOnInsert << id;
            }
        });
        QVERIFY(f->state->swipes()->keep(tid(7)));
        QVERIFY(f->state->swipes()->keep(tid(6)));
        f->state->swipes()->swipeLater(tid(5));
        // Guards the next check, which would also pass if the model held no cards at all.
        QVERIFY(!cards->ids().isEmpty());
        QCOMPARE(notShownOnInsert, QStringList());
        // The set shrinks as well: a card that has left no longer counts as shown.
        QVERIFY(!TrackCoverProvider::isShown(tid(7)));
    }

    void cardModelMovesRowsWithoutReset()
    {
        auto f = make();
        DeckCardModel *cards = f->deck->cards();
        // Checks the model's consistency at each change and reports a violation as a test failure.
        QAbstractItemModelTester tester(cards, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model holds the first five cards of the deck, not the whole queue.
        QCOMPARE(cards->ids(), (QStringList{tid(7), tid(6), tid(5), tid(4), tid(3)}));
        QSignalSpy resets(cards, &QAbstractItemModel::modelReset);
        QSignalSpy removed(cards, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(cards, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(cards, &QAbstractItemModel::rowsMoved);
        f->state->swipes()->swipeLater(tid(7));
        QCOMPARE(cards->ids(), f->state->deckQueue()->deckIDs().mid(0, 5));
        // Forces all three kinds of change at once: 1 is new, 3 moves ahead of 6, and the other
        // rows go. A model reset would also give the right list, but it would rebuild the cards on
        // screen.
        cards->setIDs({tid(3), tid(6), tid(1)});
        QCOMPARE(cards->ids(), (QStringList{tid(3), tid(6), tid(1)}));
        QCOMPARE(resets.size(), 0);
        QVERIFY(removed.size() > 0);
        QVERIFY(inserted.size() > 0);
        QVERIFY(moved.size() > 0);
        QCOMPARE(cards->data(cards->index(0), DeckCardModel::TitleRole).toString(), QStringLiteral("Title 3"));
    }

    void playerFollowsTheFrontCard()
    {
        // Audio files that exist, 200 s long as the library says.
        QTemporaryDir audio;
        Snapshot s = library();
        // By reference, so the changes reach the snapshot that is written to disk. Opening a file
        // for writing creates it; it may stay empty because the audio engine is a fake.
        for (Track &t : s.tracks) {
            t.location = audio.filePath(t.id + QStringLiteral(".mp3"));
            t.lengthSeconds = 200;
            QFile file(t.location);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto f = make(s);
        PlayerController *player = f->state->player();
        QVERIFY(f->key(Qt::Key_Space, QStringLiteral(" ")));
        QVERIFY(player->autoPlayArmed());
        QCOMPARE(player->ownerTrackID(), std::optional(tid(7)));
        QCOMPARE(player->currentTime(), 50.0); // started at 0.25 of its length
        QVERIFY(f->key(Qt::Key_Period, QStringLiteral(".")));
        // The seek goes 15 seconds forward, from 50 to 65. The engine counts in milliseconds, the
        // player in seconds.
        QCOMPARE(f->engine->seeks.last(), 65000);
        QCOMPARE(player->currentTime(), 65.0);
        f->key(Qt::Key_Right);
        f->exitStarts();
        f->deck->commitSwipe(tid(7), SwipeDirection::advance());
        // Space armed automatic playback, so the next front card starts without another key.
        QCOMPARE(player->ownerTrackID(), std::optional(tid(6)));
        QVERIFY(player->isPlaying());
        f->state->settings()->setAutoPlay(false);
        f->key(Qt::Key_Up);
        f->exitStarts();
        f->deck->commitSwipe(tid(6), SwipeDirection::skip());
        // With the setting off, the swipe ends playback and the next card does not take over, so
        // no track owns the player.
        QCOMPARE(player->ownerTrackID(), std::nullopt);
    }

    void emptyDeckTexts()
    {
        Snapshot s = library();
        s.tracks[0].hasLocalFile = false;
        auto f = make(s);
        QCOMPARE(f->deck->hiddenMissingFileCount(), 1);
        // Empties the deck directly. The missing file is still counted as hidden, which is why
        // showing it anyway is offered, while resetting the session is not: nothing was tagged.
        f->state->deckQueue()->setDeckIDs({});
        QVERIFY(f->deck->deckEmpty());
        QVERIFY(f->deck->offersShowAnyway());
        QVERIFY(!f->deck->offersResetSession());
        QSignalSpy changed(f->deck.get(), &SwipeDeckController::emptyDeckChanged);
        f->deck->showMissingFileTracksAnyway();
        QVERIFY(changed.size() > 0);
        QCOMPARE(f->deck->hiddenMissingFileCount(), 0);
        // Showing the track anyway also refills the deck, beyond setting the count to 0.
        QVERIFY(f->state->deckQueue()->deckIDs().size() > 0);
    }

    // Before the first queue the deck is empty only because it is not there
    // yet: the empty deck shows once the queue is built, at start or by a change.
    void emptyDeckShownOnceTheQueueIsBuilt_data()
    {
        QTest::addColumn<bool>("markedAtStart");
        QTest::newRow("first queue of the start") << true;
        QTest::newRow("deck changed") << false;
    }
    void emptyDeckShownOnceTheQueueIsBuilt()
    {
        QFETCH(bool, markedAtStart);
        auto f = make();
        f->deck.reset();
        // Emptied before the new deck is built, as at start when no queue exists yet.
        f->state->deckQueue()->setDeckIDs({});
        buildDeck(*f, {});
        QVERIFY(f->deck->deckEmpty());
        // deckEmpty tells that there are no cards; showsEmptyDeck also asks whether a queue has
        // been there. Without the difference, the empty deck would flash up at each start.
        QVERIFY(!f->deck->showsEmptyDeck());
        QSignalSpy changed(f->deck.get(), &SwipeDeckController::deckChanged);
        if (markedAtStart) {
            f->state->startupPhases()->mark(StartupPhases::Phase::firstQueue);
        } else {
            // The other way in: a deck with cards proves that a queue exists, so when it becomes
            // empty afterwards the empty deck may show, without the phase being marked.
            f->state->deckQueue()->rebuildQueue();
            QVERIFY(!f->deck->showsEmptyDeck());
            f->state->deckQueue()->setDeckIDs({});
        }
        QVERIFY(changed.size() > 0);
        QVERIFY(f->deck->showsEmptyDeck());
    }

    void companionLockShowsTheDevicesTrack()
    {
        auto f = make();
        auto companion = std::make_shared<FakeCompanionPresence>();
        // The name comes from another device, so a control character is put into it. The kind
        // shown must come out without it.
        companion->holdDeck(QStringLiteral("iPad\u0007"), tid(1));
        FakeCompanionPresence::install(*f->state, companion);
        f->state->presenceLock()->setLastMacActivity(PresenceLock::distantPast());
        f->state->presenceLock()->refreshPresence();
        QVERIFY(f->deck->lockedByCompanion());
        QCOMPARE(f->deck->companionDeviceKind(), QStringLiteral("iPad"));
        // Not even Escape gets through; the deck has to be claimed first.
        QVERIFY(!f->key(Qt::Key_Escape));
        QVERIFY(!f->key(Qt::Key_Right));
        f->deck->claimDeck();
        QVERIFY(!f->deck->lockedByCompanion());
        QVERIFY(f->key(Qt::Key_Right));
    }
};

// Unlike the rules test this one runs with a full application object, whose event loop drives the
// queued swipes and the notice timer.
QTEST_MAIN(TestSwipeDeckController)
#include "tst_swipedeckcontroller.moc"
