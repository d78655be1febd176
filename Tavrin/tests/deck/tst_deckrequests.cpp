/*
 * Checks the small pieces of deck state that views share through DeckRequests: which text inputs
 * are active, request tokens, the current notice, and the two static rules about modal sheets and
 * the tutorial. Signal counts matter as much as values here, since they pin down which calls
 * notify listeners and which stay silent.
 */
#include "DeckRequests.h"

#include <QSignalSpy>
#include <QTest>

class TestDeckRequests : public QObject
{
    Q_OBJECT

private slots:
    void textInputsOwnTheKeyboard()
    {
        DeckRequests r;
        QSignalSpy spy(&r, &DeckRequests::activeTextInputSourcesChanged);
        r.setTextInputActive("filterbar.omnibox", true);
        r.setTextInputActive("card.title", true);
        r.setTextInputActive("card.title", false);
        QCOMPARE(r.activeTextInputSources(), QSet<QString>{"filterbar.omnibox"});
        r.setTextInputActive("card.genre", false); // not there: still heard
        // Two inserts, one removal and the removal of an absent name: 4 signals, though the last
        // left the set unchanged.
        QCOMPARE(spy.count(), 4);
        QCOMPARE(r.activeTextInputSources(), QSet<QString>{"filterbar.omnibox"});
        r.clearTextInputSources();
        QVERIFY(r.activeTextInputSources().isEmpty());
        QCOMPARE(spy.count(), 5);
    }

    void requestTokens()
    {
        DeckRequests r;
        QSignalSpy spy(&r, &DeckRequests::helpMenuRequestChanged);
        const QUuid token = QUuid::createUuid();
        r.setHelpMenuRequest(token);
        // Setting the token already held must not signal; a new token signals again.
        r.setHelpMenuRequest(token);
        QCOMPARE(spy.count(), 1);
        r.setHelpMenuRequest(QUuid::createUuid());
        QCOMPARE(spy.count(), 2);
    }

    void noticesAreDismissedByID()
    {
        DeckRequests r;
        // With no notice showing, dismissing an unknown id does nothing.
        r.dismissDeckNotice(QUuid::createUuid());
        QCOMPARE(r.deckNotice(), std::nullopt);
        r.showDeckNotice("First");
        const QUuid first = r.deckNotice()->id;
        r.showDeckNotice("Second");
        // The first notice has already been replaced, so its id no longer matches and the second
        // must survive a late dismissal.
        r.dismissDeckNotice(first);
        QCOMPARE(r.deckNotice()->text, QStringLiteral("Second"));
        r.dismissDeckNotice(r.deckNotice()->id);
        QCOMPARE(r.deckNotice(), std::nullopt);
    }

    void tutorialGuard_data()
    {
        QTest::addColumn<int>("blocker"); // -1: none
        QTest::addColumn<bool>("expected");
        QTest::newRow("all clear") << -1 << true;
        QTest::newRow("no working copy") << 0 << false;
        QTest::newRow("sheet") << 1 << false;
        QTest::newRow("applying") << 2 << false;
        QTest::newRow("undoing") << 3 << false;
        QTest::newRow("companion apply") << 4 << false;
    }

    void tutorialGuard()
    {
        QFETCH(int, blocker);
        QFETCH(bool, expected);
        DeckRequests::TutorialGuard g;
        // Blocker 0 takes away the one flag that has to be true; 1 to 4 each raise one flag that
        // has to be false. With -1 the working copy is present and nothing else is raised, the
        // only row that expects true.
        g.hasWorkingCopy = blocker != 0;
        g.isShowingModalSheet = blocker == 1;
        g.isApplying = blocker == 2;
        g.isUndoingApply = blocker == 3;
        g.remoteApplyRunning = blocker == 4;
        QCOMPARE(DeckRequests::canShowDeckTutorial(g), expected);
    }

    void modalSheets()
    {
        // Default flags mean no sheet; one raised flag is enough to count as showing.
        QVERIFY(!DeckRequests::isShowingModalSheet({}));
        DeckRequests::SheetFlags tagManager;
        tagManager.showTagManager = true;
        QVERIFY(DeckRequests::isShowingModalSheet(tagManager));
        DeckRequests::SheetFlags feedback;
        feedback.feedbackPresented = true;
        QVERIFY(DeckRequests::isShowingModalSheet(feedback));
    }
};

QTEST_GUILESS_MAIN(TestDeckRequests)
#include "tst_deckrequests.moc"
