// The main window's models over a real main model in a temporary folder.
#include "EditsTestSupport.h"
#include "deck/DeckQueue.h"
#include "deck/LiveFilter.h"
#include "deck/DeckRequests.h"
#include "apply/ApplyCoordinator.h"
#include "LibraryRefresh.h"
#include "AppViewState.h"
#include "AppSettings.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "health/HealthAction.h"
#include "model/FilterCriterion.h"

#include "TestHome.h"
#include "BridgeSetupRunner.h"
#include "CompanionServer.h"
#include "FeedbackService.h"
#include "LibraryStatusModel.h"
#include "OnboardingWizardHost.h"
#include "RemoteStatusModel.h"
#include "RootViewModel.h"
#include "SwipeDeckController.h"
#include "WelcomeViewModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each slot builds its own Model, so settings, journal and snapshot written by one slot do not
// reach the next. The model is declared before the view models that are handed its state, so those
// are destroyed first and never outlive the state they point to. Keep that order when adding a
// slot.
class TestMainWindowModels : public QObject
{
    Q_OBJECT

    struct Model : testhome::Home {
        // Gives only a path. A slot that needs the folder or a set-up script in it creates them
        // itself.
        QString bridge() const { return folder.filePath(QStringLiteral("bridge")); }
    };

    // The Model stays on the heap because slots hand out raw pointers to its state, and these must
    // stay valid when the owner is returned from here.
    std::unique_ptr<Model> makeModel()
    {
        auto model = std::make_unique<Model>();
        // Points the bridge at a folder inside the test's own home, so what a slot finds there is
        // only what it wrote itself.
        model->make().settings()->setBridgeDir(model->bridge());
        return model;
    }

    // The model with the edits tests' library loaded and its health report made.
    std::unique_ptr<Model> makeModelWithReport()
    {
        // The order matters: the snapshot has to be on disk before the working copy is loaded, and
        // the queue and the health report are then made from the loaded state.
        auto model = makeModel();
        // QVERIFY expands to a plain return, which does not compile in a function that returns a
        // pointer. The void lambda gives it something to return from. A failed check is recorded
        // but leaves only the lambda, so the lines after it still run.
        [&] { QVERIFY(testhome::writeSnapshot(model->data(), editstest::library())); }();
        AppState &state = *model->state;
        state.journal()->load();
        [&] { QVERIFY(testhome::loadWorkingCopy(state)); }();
        state.deckQueue()->rebuildQueue();
        state.refreshHealthReport();
        // The report arrives after refreshHealthReport() has returned. The macro keeps the event
        // loop running until there is one, for up to 10 s.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(state.healthReport().has_value(), 10000); }();
        return model;
    }

private slots:
    // Follows the assistant through two ways of ending: finishing it, and handing over to the tag
    // manager. View state and host are separate here. The wizard changes the view state, while the
    // wizard object itself goes away with host.close().
    void assistantClosesThroughItsCallbacks()
    {
        auto model = makeModelWithReport();
        AppState &state = *model->state;
        OnboardingWizardHost host;
        host.setAppState(&state);
        state.openOnboardingWizard(OnboardingStep::practices);
        QVERIFY(state.viewState()->showOnboardingWizard());
        // openOnboardingWizard() has only set the flag and the step. The wizard object exists once
        // open() is called, and it takes both the step and the current report from the state.
        host.open();
        QVERIFY(host.wizard());
        QCOMPARE(host.wizard()->step(), OnboardingStep::practices);
        QCOMPARE(host.wizard()->reportValue().value<HealthReport>(), *state.healthReport());
        QVERIFY(state.deckRequests()->activeTextInputSources().contains(QStringLiteral("onboarding")));

        // "Let’s Go": closed and marked seen.
        host.wizard()->primaryAction();
        // Checked before host.close(), so the flag and the stored version must come from the
        // wizard's own action and not from the host closing.
        QVERIFY(!state.viewState()->showOnboardingWizard());
        QCOMPARE(state.settings()->onboardingVersion(), 1);
        host.close();
        QVERIFY(!host.wizard());
        // The assistant counts as a text input source just while its host is open. If the entry
        // stayed, the deck requests would go on listing an input that is gone.
        QVERIFY(!state.deckRequests()->activeTextInputSources().contains(QStringLiteral("onboarding")));

        // The hand-off closes at once and opens the tag manager 0.45 s later.
        state.openOnboardingWizard(OnboardingStep::tags);
        host.open();
        host.wizard()->openTagManagerNow();
        QVERIFY(!state.viewState()->showOnboardingWizard());
        QVERIFY(!state.viewState()->showTagManager());
        // The two checks above run without the event loop, so a delayed opening cannot have
        // happened yet. This one keeps processing events, and its default wait of 5 s leaves ample
        // room for the 0.45 s delay.
        QTRY_VERIFY(state.viewState()->showTagManager());
    }

    // A fix is looked up by its finding's id in the current report. The slot runs it three ways:
    // with an unknown id, during an undo, and normally.
    void healthFixActsOnTheCurrentReportsFinding()
    {
        auto model = makeModelWithReport();
        AppState &state = *model->state;
        RootViewModel root;
        // The spy is made before setAppState(), so that it also counts the signal sent while
        // attaching. Exactly one is expected.
        QSignalSpy reportChanged(&root, &RootViewModel::healthReportChanged);
        root.setAppState(&state);
        QCOMPARE(reportChanged.count(), 1);
        QCOMPARE(root.healthReport().value<HealthReport>(), *state.healthReport());

        // Keeps a copy of the first finding whose action sets a deck filter, so the slot does not
        // depend on the report's own list later. The test library has to yield at least one such
        // finding, or the slot stops at the check below.
        std::optional<HealthFinding> filterFinding;
        for (const HealthFinding &finding : state.healthReport()->findings) {
            if (finding.action.kind() == HealthAction::Kind::deckFilter) {
                filterFinding = finding;
                break;
            }
        }
        QVERIFY(filterFinding);
        // The result can be dereferenced because the loop accepted only findings of the deckFilter
        // kind.
        const FilterCriterion criterion = filterFinding->action.as<HealthAction::DeckFilter>()->criterion;

        // An id from a replaced report does nothing.
        root.setTab(RootViewModel::reviewTab);
        // Tab, sheet and filter revision are put in a known state first. The refused call must
        // then leave all three as they are: Review tab, sheet open, same revision.
        state.viewState()->setShowLibraryHealth(true);
        const int revision = state.liveFilter()->filterRevision();
        QVERIFY(!root.performHealthFix(QStringLiteral("missingTag:gone")));
        QCOMPARE(state.liveFilter()->filterRevision(), revision);
        QVERIFY(state.viewState()->showLibraryHealth());
        QCOMPARE(root.tab(), RootViewModel::reviewTab);

        // During an undo the tab stays; the fix still runs.
        state.applyCoordinator()->setIsUndoingApply(true);
        // True means the fix ran, although the tab could not change. The filter and the closed
        // sheet are checked below, after the undo has ended.
        QVERIFY(root.performHealthFix(filterFinding->id()));
        QCOMPARE(root.tab(), RootViewModel::reviewTab);
        state.applyCoordinator()->setIsUndoingApply(false);
        // The whole list is compared, so the fix has to leave its own criterion as the only one.
        QCOMPARE(state.liveFilter()->liveFilterCriteria(), QList<FilterCriterion>{criterion});
        QVERIFY(!state.viewState()->showLibraryHealth());

        // Opens the sheet again and repeats the same fix, now without an undo. This time the tab
        // moves to the deck, and the list still holds one criterion, not two.
        state.viewState()->setShowLibraryHealth(true);
        QVERIFY(root.performHealthFix(filterFinding->id()));
        QCOMPARE(root.tab(), RootViewModel::swipeTab);
        QVERIFY(!state.viewState()->showLibraryHealth());
        QCOMPARE(state.liveFilter()->liveFilterCriteria(), QList<FilterCriterion>{criterion});
    }

    // With the deck already showing there is nothing to wait for. The signal is counted without
    // running the event loop, so it has to be sent within the call.
    void helpOnTheDeckAsksAtOnce()
    {
        auto model = makeModel();
        RootViewModel root;
        root.setAppState(model->state.get());
        QSignalSpy help(model->state->deckRequests(), &DeckRequests::helpOverlayRequestChanged);
        model->state->requestHelpOverlayFromMenu();
        QCOMPARE(help.count(), 1);
        QCOMPARE(root.tab(), RootViewModel::swipeTab);
    }

    // Help and tutorial reach the deck by different requests but must keep the same order, so one
    // slot runs both.
    void helpOnTheReviewSwitchesThenAsks_data()
    {
        QTest::addColumn<bool>("tutorial");
        QTest::newRow("help") << false;
        QTest::newRow("tutorial") << true;
    }
    void helpOnTheReviewSwitchesThenAsks()
    {
        QFETCH(bool, tutorial);
        auto model = makeModel();
        RootViewModel root;
        root.setAppState(model->state.get());
        root.setTab(RootViewModel::reviewTab);
        QCOMPARE(root.tab(), RootViewModel::reviewTab);
        DeckRequests *requests = model->state->deckRequests();
        // Both signals need the same signature, as the two branches of the conditional must have
        // one pointer type.
        QSignalSpy asked(requests, tutorial ? &DeckRequests::deckTutorialRequestChanged
                                            : &DeckRequests::helpOverlayRequestChanged);
        bool askedBeforeSwitch = false;
        // Records whether the request was already out at the moment the tab changed. Checking the
        // two results afterwards would not show which came first.
        connect(&root, &RootViewModel::tabChanged, this, [&] { askedBeforeSwitch = asked.count() > 0; });
        if (tutorial)
            requests->setDeckTutorialMenuRequest(QUuid::createUuid());
        else
            model->state->requestHelpOverlayFromMenu();
        QCOMPARE(root.tab(), RootViewModel::swipeTab);
        // The tab has switched within the call, but the request has not been sent. It also matters
        // for the next line: wait() notices only signals sent after it starts, so an earlier one
        // would make it time out.
        QCOMPARE(asked.count(), 0); // the deck is built first
        QVERIFY(asked.wait(10000));
        QVERIFY(!askedBeforeSwitch);
    }

    // During an undo the tab is locked, and a request that would need a switch is dropped.
    void nothingHappensDuringAnUndo()
    {
        auto model = makeModel();
        RootViewModel root;
        root.setAppState(model->state.get());
        // Has to come before the undo starts, since setTab() is refused from then on.
        root.setTab(RootViewModel::reviewTab);
        QSignalSpy busy(&root, &RootViewModel::isApplyBusyChanged);
        model->state->applyCoordinator()->setIsUndoingApply(true);
        // The busy flag follows the coordinator's undo flag at once, and its signal has gone out
        // by the time the setter returns.
        QVERIFY(root.isApplyBusy());
        QVERIFY(busy.count() >= 1);
        root.setTab(RootViewModel::swipeTab);
        QCOMPARE(root.tab(), RootViewModel::reviewTab);
        QSignalSpy help(model->state->deckRequests(), &DeckRequests::helpOverlayRequestChanged);
        model->state->requestHelpOverlayFromMenu();
        // Help asked for on the Review tab normally arrives later through the event loop.
        // Processing events here gives a late request its chance to show up, so the zero count
        // below means it was dropped and not merely pending.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(root.tab(), RootViewModel::reviewTab);
        QCOMPARE(help.count(), 0);
        model->state->applyCoordinator()->setIsUndoingApply(false);
    }

    void closingTheAssistantMarksItSeen()
    {
        auto model = makeModel();
        RootViewModel root;
        root.setAppState(model->state.get());
        model->state->openOnboardingWizard(1);
        QVERIFY(model->state->viewState()->showOnboardingWizard());
        // The way out when the sheet is closed from the window. It must leave the same trace as
        // finishing the assistant: the flag cleared and version 1 stored.
        root.onboardingSheetDismissed();
        QVERIFY(!model->state->viewState()->showOnboardingWizard());
        QCOMPARE(model->state->settings()->onboardingVersion(), 1);
        QVERIFY(!root.showsTelemetryPromptButton());
    }

    void pairingSheetDismissalClearsTheServer()
    {
        auto model = makeModel();
        RootViewModel root;
        root.setAppState(model->state.get());
        // The root model hands the server out as a general object, so the cast has to succeed
        // before the sheet's flag can be read.
        auto *server = qobject_cast<CompanionServer *>(root.companionServer());
        QVERIFY(server);
        QVERIFY(!server->isShowingPairingSheet());
        // A dismissal must be accepted when no sheet is showing, and it leaves the flag false.
        root.pairingSheetDismissed();
        QVERIFY(!server->isShowingPairingSheet());
    }

    // The window's start screen follows the deck's phase: welcome without a
    // library, launch while one on disk loads, welcome again when it cannot be read.
    void startPhase()
    {
        auto model = makeModel();
        SwipeDeckController deck;
        deck.setAppState(model->state.get());
        QCOMPARE(deck.startPhase(), int(SwipeDeckController::Welcome));
        // An opening brace alone is not valid JSON. The file therefore exists, which is enough for
        // the launch screen, but cannot be parsed once loading starts.
        QFile snapshot(model->data() + QStringLiteral("/snapshot.json"));
        QVERIFY(snapshot.open(QIODevice::WriteOnly));
        snapshot.write("{");
        snapshot.close();
        // No load has been started and no event processed, so the phase is worked out from the
        // file on disk when it is asked for.
        QCOMPARE(deck.startPhase(), int(SwipeDeckController::Loading));
        QSignalSpy loaded(model->state->snapshotStore(), &SnapshotStore::loadFinished);
        model->state->snapshotStore()->load();
        // The result comes through the event loop. A load that fails must still send loadFinished,
        // or the launch screen would have no end.
        QVERIFY(loaded.wait(30000));
        QCOMPARE(deck.startPhase(), int(SwipeDeckController::Welcome)); // it could not be read
    }

    void chosenDatabaseIsStoredPlainAndManual()
    {
        auto model = makeModel();
        // The space, '#' and '%' are what a URL encodes: '#' becomes %23 and '%' becomes %25.
        // Storing the URL's text instead of the local path would fail the comparison. The slot
        // never creates the file, so choosing it does not depend on its being there.
        const QString path = model->folder.filePath(QStringLiteral("my lib #1/100% mix/master.db"));
        LibraryStatusModel status;
        status.setAppState(model->state.get());
        status.chooseDatabase(QUrl::fromLocalFile(path));
        QCOMPARE(model->state->settings()->dbPath(), path);
        QVERIFY(model->state->settings()->dbPathIsManual());

        WelcomeViewModel welcome;
        welcome.setAppState(model->state.get());
        // Cleared first, so that the check below proves the welcome model set the flag itself and
        // did not inherit it from the status model's choice.
        model->state->settings()->setDbPathIsManual(false);
        welcome.chooseDatabase(QUrl::fromLocalFile(path));
        QCOMPARE(model->state->settings()->dbPath(), path);
        QVERIFY(model->state->settings()->dbPathIsManual());
        // A URL that is not a local file has no local path. It is ignored, and the earlier choice
        // stays instead of being replaced by an empty one.
        welcome.chooseDatabase(QUrl(QStringLiteral("https://example.com/master.db")));
        QCOMPARE(model->state->settings()->dbPath(), path);
    }

    void backupsFolderIsMadeToBeOpened()
    {
        auto model = makeModel();
        LibraryStatusModel status;
        status.setAppState(model->state.get());
        QVERIFY(!status.backupsEnabled());
        // Called while backups are off and before any backup was made, so the folder has to be
        // created on request.
        const QUrl folder = status.prepareBackupsFolder();
        QCOMPARE(folder, QUrl::fromLocalFile(model->data() + QStringLiteral("/backups")));
        QVERIFY(QFileInfo(folder.toLocalFile()).isDir());
        // In Qt's permission flags 0x0070 covers the group and 0x0007 everyone else. None of these
        // bits may be set, which leaves the folder to its owner.
        QCOMPARE(QFile::permissions(folder.toLocalFile()) & 0x0077, QFileDevice::Permissions());
    }

    // The status is put together from three sources: the bridge folder, the runner and the
    // coordinator. The slot changes each in turn and reads the status again.
    void statusFollowsTheRunnerAndRefusesReloadDuringAnUndo()
    {
        auto model = makeModel();
        BridgeSetupRunner runner;
        LibraryStatusModel status;
        status.setAppState(model->state.get());
        status.setRunner(&runner);
        // With no script in the folder the action is still named, but the detail text tells the
        // user to reinstall, since there is nothing to run.
        QCOMPARE(status.statusKind(), QStringLiteral("bridgeNotReady"));
        QCOMPARE(status.primaryAction(), QStringLiteral("setUpBridge"));
        QVERIFY(!status.hasSetupScript());
        QCOMPARE(status.headerDetail(), QStringLiteral("The Tavrin installation is incomplete. Reinstall Tavrin."));

        QDir().mkpath(model->bridge());
        QFile script(model->bridge() + QStringLiteral("/setup.sh"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("echo built\n");
        script.close();
        QSignalSpy changed(&status, &LibraryStatusModel::changed);
        status.setUpBridge();
        // Read straight after the call, so the status must change when the run starts, not when
        // its output arrives.
        QCOMPARE(status.statusKind(), QStringLiteral("settingUpBridge"));
        QVERIFY(status.dotPulses());
        // Waiting runs the event loop, which the runner needs to notice that its process has
        // ended.
        QVERIFY(QTest::qWaitFor([&] { return runner.completedRuns() == 1; }, 10000));
        // The script prints one line and builds nothing. A finished run alone therefore does not
        // make the bridge ready, and the log stays visible so the user can see what happened.
        QCOMPARE(status.statusKind(), QStringLiteral("bridgeNotReady"));
        QVERIFY(status.showsSetupLog());
        QVERIFY(status.setupLog().contains(QStringLiteral("built")));

        QVERIFY(status.reloadEnabled());
        model->state->applyCoordinator()->setIsUndoingApply(true);
        // Reloading is refused for as long as the undo runs.
        QVERIFY(!status.reloadEnabled());
        model->state->applyCoordinator()->setIsUndoingApply(false);
    }

    // Shows that load() starts nothing while a blocker is present, and that the blocker changes
    // with the chosen bridge folder.
    void welcomeLoadRefusesWhileBlockedOrBusy()
    {
        auto model = makeModel();
        BridgeSetupRunner runner;
        WelcomeViewModel welcome;
        welcome.setAppState(model->state.get());
        welcome.setRunner(&runner);
        QSignalSpy refreshing(model->state.get()->libraryRefresh(), &LibraryRefresh::isRefreshingLibraryChanged);
        QVERIFY(welcome.model().blocker.has_value());
        QCOMPARE(welcome.model().blocker->kind, WelcomeModel::Blocker::Kind::installIncomplete);
        // Must return without starting a refresh: the spy has seen no change when it is read right
        // after.
        welcome.load();
        QCOMPARE(refreshing.count(), 0);

        // A folder with a set-up script turns the blocker into the set-up card; nothing runs by itself.
        QDir().mkpath(model->bridge() + QStringLiteral("2"));
        // An empty script is enough, because only its presence turns installIncomplete into
        // setupNeeded.
        QFile script(model->bridge() + QStringLiteral("2/setup.sh"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.close();
        welcome.chooseBridgeFolder(QUrl::fromLocalFile(model->bridge() + QStringLiteral("2")));
        QCOMPARE(model->state->settings()->bridgeDir(), model->bridge() + QStringLiteral("2"));
        QCOMPARE(welcome.model().blocker->kind, WelcomeModel::Blocker::Kind::setupNeeded);
        // Choosing a folder only stores it. The script has to wait until the user presses the
        // card's action.
        QCOMPARE(runner.completedRuns(), 0);
        QCOMPARE(welcome.state().value(QStringLiteral("cardAction")).toString(), QStringLiteral("setUpBridge"));
    }

    void welcomeMarksOnboardingOnceAndOpensFeedback()
    {
        auto model = makeModel();
        WelcomeViewModel welcome;
        welcome.setAppState(model->state.get());
        QSignalSpy seen(model->state->settings(), &AppSettings::hasSeenOnboardingChanged);
        welcome.markShown();
        // The second call must be silent. The flag is already set, so the signal count stays at
        // one.
        welcome.markShown();
        QVERIFY(model->state->settings()->hasSeenOnboarding());
        QCOMPARE(seen.count(), 1);
        welcome.sendFeedback();
        QVERIFY(model->state->feedback()->isPresented());
    }

    void remoteItemFollowsPairingsAndAsksForItsTab()
    {
        auto model = makeModel();
        RemoteStatusModel remote;
        remote.setAppState(model->state.get());
        QVERIFY(!remote.showsItem());
        QSignalSpy changed(&remote, &RemoteStatusModel::changed);
        // One stored pairing is enough to show the item, even with remote access off. Listeners
        // hear of it through a single changed signal.
        model->state->settings()->setCompanionTokens({QStringLiteral("t1")});
        QCOMPARE(changed.count(), 1);
        QVERIFY(remote.showsItem());
        QCOMPARE(remote.title(), QStringLiteral("Remote Access off"));
        QVERIFY(remote.tooltip().endsWith(QStringLiteral("Click for settings.")));

        remote.requestSettingsTab();
        // Kept before the second request replaces it. Both ask for the same tab, so only a new id
        // lets the receiver tell a repeated click from the request it has already handled.
        const auto first = model->state->viewState()->settingsTabRequest();
        remote.requestSettingsTab();
        const auto second = model->state->viewState()->settingsTabRequest();
        QVERIFY(first && second);
        QCOMPARE(second->tab, QStringLiteral("iPhone & iPad"));
        QVERIFY(first->id != second->id);
    }
};

// The models need an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestMainWindowModels)
#include "tst_mainwindowmodels.moc"
