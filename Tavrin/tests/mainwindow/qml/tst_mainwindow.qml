import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin

// The main window's frame driven by clicks and keys over a real main model.
Item {
    id: top
    width: 1340
    height: 900

    Component {
        id: rootComponent
        RootView {
            anchors.fill: parent
        }
    }
    Component {
        id: launchComponent
        LaunchLoadingView { anchors.fill: parent }
    }
    Component {
        id: screenComponent
        WelcomeScreen { anchors.fill: parent }
    }
    Component {
        id: pairingComponent
        CompanionPairingSheet {}
    }
    Component {
        id: fakeServer
        QtObject {
            property var pairingRequest: null
            property var pairingSuccess: null
            property int rejections: 0
            function rejectPairingRequest() { rejections += 1; pairingRequest = null }
        }
    }
    SignalSpy { id: spy }

    TestCase {
        name: "MainWindow"
        when: windowShown

        function makeRoot() {
            const app = mainWindowTest.makeAppState()
            const runner = mainWindowTest.makeRunner()
            const root = createTemporaryObject(rootComponent, top, { app: app, runner: runner,
                                                                     reviewController: mainWindowTest.makeReviewController() })
            verify(root)
            return root
        }

        function tab(root, name) { return findChild(root, "tab_" + name) }

        function test_switcherIsLockedDuringAnUndo() {
            const root = makeRoot()
            mouseClick(tab(root, "review"))
            compare(root.model.tab, "review")
            mouseClick(tab(root, "swipe"))
            compare(root.model.tab, "swipe")
            mainWindowTest.setUndoing(true)
            verify(!findChild(root, "tabSwitcher").enabled)
            mouseClick(tab(root, "review"))
            compare(root.model.tab, "swipe")
            mainWindowTest.setUndoing(false)
            verify(findChild(root, "tabSwitcher").enabled)
        }

        function test_reviewTabTitleAndContent() {
            const root = makeRoot()
            compare(tab(root, "review").Accessible.name, "Review")
            const content = findChild(root, "tabContent")
            tryVerify(() => content.item && content.item.objectName === "swipeTab")
            mouseClick(tab(root, "review"))
            tryVerify(() => content.item && content.item.objectName === "reviewTab")
            // Made again on the way back, from the same file and view.
            mouseClick(tab(root, "swipe"))
            tryVerify(() => content.item && content.item.objectName === "swipeTab")
        }

        function test_helpOnTheReviewTabSwitchesThenRequests() {
            const root = makeRoot()
            mouseClick(tab(root, "review"))
            compare(mainWindowTest.helpOverlayRequest(), "")
            root.app.requestHelpOverlayFromMenu()
            compare(root.model.tab, "swipe")
            compare(mainWindowTest.helpOverlayRequest(), "")
            tryVerify(() => mainWindowTest.helpOverlayRequest() !== "")
        }

        function test_toolbarItemsFollowTheirConditions() {
            const root = makeRoot()
            verify(findChild(root, "sessionProgressItem").visible)
            verify(findChild(root, "libraryStatusView").visible)
            verify(!findChild(root, "remoteStatusView").visible)
            mainWindowTest.pair(true)
            verify(findChild(root, "remoteStatusView").visible)
            mainWindowTest.pair(false)
            verify(!findChild(root, "remoteStatusView").visible)
            // Update, usage-statistics prompt, session, remote, library: left to right.
            const items = findChild(root, "toolbarItems").children
            const names = []
            for (let i = 0; i < items.length; ++i)
                names.push(items[i].objectName)
            const order = ["updateToolbarButton", "telemetryPromptSlot", "sessionProgressItem", "remoteStatusView",
                           "libraryStatusView"].map(name => names.indexOf(name))
            verify(order.every((at, i) => at >= 0 && (i === 0 || at > order[i - 1])), names.join(", "))
        }

        function test_sheetsOpenFromTheirFlagsAndWriteBack_data() {
            return [
                { tag: "health", flag: "showLibraryHealth", sheet: "libraryHealthSheet", close: "doneButton" },
                { tag: "practices", flag: "showBestPractices", sheet: "bestPracticesSheet", close: "doneButton" },
                { tag: "feedback", flag: "feedbackPresented", sheet: "feedbackSheet", close: "cancelButton" },
                { tag: "assistant", flag: "showOnboardingWizard", sheet: "onboardingSheet", close: "closeAssistantButton" }
            ]
        }
        function test_sheetsOpenFromTheirFlagsAndWriteBack(data) {
            const root = makeRoot()
            // A sheet is made when first presented.
            verify(findChild(root, data.sheet) === null)
            root.app.viewState[data.flag] = true
            let sheet = null
            tryVerify(() => (sheet = findChild(root, data.sheet)) !== null && sheet.opened)
            mouseClick(data.close ? findChild(sheet.contentItem, data.close) : findChild(sheet.footer, "closeSheetButton"))
            tryVerify(() => !root.app.viewState[data.flag])
            tryVerify(() => !sheet.visible)
            if (data.tag === "assistant")
                compare(mainWindowTest.onboardingVersion(), 1)
            // Kept, and presented again by its flag.
            root.app.viewState[data.flag] = true
            tryVerify(() => sheet.opened)
            compare(findChild(root, data.sheet), sheet)
        }

        function test_tagManagerWindowFollowsItsFlag() {
            const root = makeRoot()
            // Made when first wanted.
            verify(findChild(root, "tagManagerSheet") === null)
            root.app.viewState.showTagManager = true
            tryVerify(() => findChild(root, "tagManagerSheet") !== null)
            const sheet = findChild(root, "tagManagerSheet")
            tryVerify(() => sheet.visible)
            sheet.close()
            tryVerify(() => !root.app.viewState.showTagManager)
            verify(!sheet.visible)
            // Kept, and shown again by its flag.
            root.app.viewState.showTagManager = true
            tryVerify(() => sheet.visible)
            compare(findChild(root, "tagManagerSheet"), sheet)
            root.app.viewState.showTagManager = false
            tryVerify(() => !sheet.visible)
        }

        function test_setUpBridgeExpandsTheLog() {
            const root = makeRoot()
            verify(mainWindowTest.writeSetupScript("echo building\n"))
            const pill = findChild(root, "libraryStatusView")
            mouseClick(pill)
            tryVerify(() => pill.popover.opened)
            const button = findChild(pill.popover.contentItem, "setUpBridgeButton")
            verify(button.visible)
            tryVerify(() => button.enabled)
            const log = findChild(pill.popover.contentItem, "setupLog")
            verify(!log.visible)
            mouseClick(button)
            tryVerify(() => log.visible && log.expanded)
            tryVerify(() => root.runner.completedRuns === 1)
            verify(log.visible)
            verify(log.log.indexOf("building") >= 0)
        }

        // "updated … ago" is told again at each tick while the popover is
        // open, and its clock stands while it is closed.
        function test_popoverDatesCountOnWhileOpen() {
            const root = makeRoot()
            const pill = findChild(root, "libraryStatusView")
            mouseClick(pill)
            tryVerify(() => pill.popover.opened)
            const clock = findChild(pill.popover.contentItem, "datesClock")
            tryVerify(() => clock.running)
            spy.target = null
            spy.signalName = "datesChanged"
            spy.target = pill.status
            spy.clear()
            clock.triggered()
            compare(spy.count, 1)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !pill.popover.visible)
            tryVerify(() => !clock.running)
        }

        function test_databasePathIsStoredPlainAndManual() {
            const root = makeRoot()
            const pill = findChild(root, "libraryStatusView")
            const path = mainWindowTest.folderPath("my lib #1/100% mix/master.db")
            pill.status.chooseDatabase(Qt.url("file://" + encodeURI(path).replace(/#/g, "%23")))
            compare(mainWindowTest.dbPath(), path)
            verify(mainWindowTest.dbPathIsManual())
        }

        function test_backupsFolderIsMadeAndOpened() {
            const root = makeRoot()
            verify(mainWindowTest.makeBackup())
            spy.target = null
            spy.signalName = "openFolderRequested"
            spy.target = root
            spy.clear()
            const pill = findChild(root, "libraryStatusView")
            mouseClick(pill)
            tryVerify(() => pill.popover.opened)
            const reload = findChild(pill.popover.contentItem, "reloadButton")
            verify(!reload.visible)     // no bridge yet: the set-up button stands there
            const open = findChild(pill.popover.contentItem, "openBackupsButton")
            pill.status.refresh()
            open.clicked()
            compare(spy.count, 1)
            const folder = spy.signalArguments[0][0].toString()
            compare(folder, "file://" + mainWindowTest.dataFolder() + "/backups")
            verify(mainWindowTest.isDirectory(mainWindowTest.dataFolder() + "/backups"))
        }

        function test_sessionPopoverOpensAndResetIsOffAtZero() {
            const root = makeRoot()
            const item = findChild(root, "sessionProgressItem")
            compare(findChild(item, "leftText").text, "0 left")
            verify(!findChild(item, "doneText").visible)
            mouseClick(item)
            tryVerify(() => root.showSessionPopover)
            const popover = findChild(item, "sessionPopover")
            tryVerify(() => popover.opened)
            // Its arrow points up at the item, its tip just under it.
            const arrow = findChild(popover.background, "popoverArrow")
            verify(arrow.visible)
            const tip = arrow.mapToItem(root, arrow.width / 2, 0)
            fuzzyCompare(tip.x, item.mapToItem(root, item.width / 2, 0).x, 1)
            verify(tip.y > item.mapToItem(root, 0, item.height).y)
            verify(tip.y < item.mapToItem(root, 0, item.height).y + 16)
            compare(findChild(popover.contentItem, "sessionTitle").text, "0 Tracks Done This Session")
            verify(!findChild(popover.contentItem, "resetSessionButton").enabled)
            verify(!findChild(popover.contentItem, "libraryHealthRow").visible)
            mouseClick(item)
            tryVerify(() => !root.showSessionPopover)
        }

        function test_returnIsTheWelcomeDefaultOnlyWithoutABlocker() {
            const clear = { blocker: "", hasCard: false, card: {}, cardAction: "", cardIsDefault: false,
                            blockerShowsLog: false, logOpensByItself: false, illustration: "ready", showsChips: true,
                            showsClosedChip: true, libraryPath: "~/x", isLoading: false, loadLabel: "Load Library",
                            footer: "Read only. rekordbox stays unchanged.", loadEnabled: true, loadIsDefault: true }
            const screen = createTemporaryObject(screenComponent, top, { screenState: clear })
            spy.target = null
            spy.signalName = "load"
            spy.target = screen
            spy.clear()
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)

            const blocked = Object.assign({}, clear, {
                blocker: "setupNeeded", hasCard: true, cardAction: "setUpBridge", cardIsDefault: true,
                showsChips: false, loadEnabled: false, loadIsDefault: false, illustration: "blocked",
                footer: "Fix the issue above to continue.",
                card: { tone: "warning", systemImage: "wrench.and.screwdriver", title: "One-Time Setup Needed",
                        text: "t", actionTitle: "Set Up Bridge", details: "quarnel not found: ~/q" } })
            screen.screenState = blocked
            spy.clear()
            spy.signalName = "setUpBridge"
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
            compare(findChild(screen, "loadButton").enabled, false)
        }

        // A first start while a folder on the way to the library is away (a
        // drive not plugged in yet): the welcome screen and the toolbar say it
        // is not found, and follow the folder as it comes back and goes again.
        function test_welcomeFollowsTheLibraryFolder_data() {
            return [
                { tag: "its folder", away: "Pioneer/rekordbox" },
                { tag: "a folder two levels up", away: "Pioneer" }
            ]
        }
        function test_welcomeFollowsTheLibraryFolder(data) {
            const app = mainWindowTest.makeAppState()
            // A bridge that locates nothing: the library stays where the settings say.
            verify(mainWindowTest.writeFakeBridge("exit 1\n"))
            const db = mainWindowTest.folderPath("Pioneer/rekordbox/master.db")
            const folder = mainWindowTest.folderPath(data.away)
            verify(mainWindowTest.writeFile(db))
            verify(mainWindowTest.moveFile(folder, folder + ".away"))
            mainWindowTest.startWithLibrary(db)
            const root = createTemporaryObject(rootComponent, top, { app: app, runner: mainWindowTest.makeRunner(),
                                                                     reviewController: mainWindowTest.makeReviewController() })
            tryVerify(() => mainWindowTest.isStarted(), 10000)
            const welcome = findChild(root, "welcomeView")
            const blocker = findChild(welcome, "blockerColumn")
            const load = findChild(welcome, "loadButton")
            const pill = findChild(root, "libraryStatusView")
            const expectMissing = () => {
                tryVerify(() => blocker.visible, 10000)
                compare(findChild(blocker, "cardTitle").text, "No rekordbox Library Found")
                verify(!load.enabled)
                verify(pill.helpText.startsWith("Database Not Found."), pill.helpText)
            }
            expectMissing()

            verify(mainWindowTest.moveFile(folder + ".away", folder))
            tryVerify(() => load.enabled, 10000)
            verify(!blocker.visible)
            verify(findChild(welcome, "libraryFoundChip").visible)
            tryVerify(() => pill.helpText.startsWith("Library not loaded yet."), 5000, pill.helpText)

            verify(mainWindowTest.moveFile(folder, folder + ".away"))
            expectMissing()
        }

        // A loaded library goes away (the window's own look at it then
        // fails, rightly) and comes back: it is loaded again by itself, no
        // failed load of its time away is left on show, and the Change List
        // keeps its edit throughout.
        function test_libraryIsLoadedAgainWhenItComesBack_data() {
            return [
                { tag: "the library file", away: "Library/Pioneer/rekordbox/master.db" },
                { tag: "a folder three levels up", away: "Library" }
            ]
        }
        function test_libraryIsLoadedAgainWhenItComesBack(data) {
            const app = mainWindowTest.makeAppState()
            const db = mainWindowTest.folderPath("Library/Pioneer/rekordbox/master.db")
            verify(mainWindowTest.writeFile(db))
            verify(mainWindowTest.writeSnapshotBridge(db))
            mainWindowTest.startWithLibrary(db)
            const root = createTemporaryObject(rootComponent, top, { app: app, runner: mainWindowTest.makeRunner(),
                                                                     reviewController: mainWindowTest.makeReviewController() })
            tryVerify(() => mainWindowTest.isStarted(), 10000)
            const load = findChild(findChild(root, "welcomeView"), "loadButton")
            tryVerify(() => load.enabled, 10000)
            mouseClick(load)
            const pill = findChild(root, "libraryStatusView")
            const refresh = app.libraryRefresh
            tryVerify(() => pill.helpText.startsWith("Library ready."), 10000, pill.helpText)
            verify(mainWindowTest.addRatingEdit("T1"))

            const away = mainWindowTest.folderPath(data.away)
            verify(mainWindowTest.moveFile(away, away + ".away"))
            tryVerify(() => refresh.lastRefreshError !== "" && !refresh.isRefreshingLibrary, 10000)
            verify(pill.helpText.startsWith("Database Not Found."), pill.helpText)
            const failed = refresh.refreshTaskGeneration

            verify(mainWindowTest.moveFile(away + ".away", away))
            tryVerify(() => pill.helpText.startsWith("Library ready."), 10000, pill.helpText)
            verify(refresh.refreshTaskGeneration > failed)
            compare(refresh.lastRefreshError, "")
            compare(pill.status.headerTitle, "Your Library Is Safe")
            compare(mainWindowTest.editCount(), 1)
        }

        function test_launchSpinnerShowsAfterAPause() {
            const view = createTemporaryObject(launchComponent, top)
            const row = findChild(view, "spinnerRow")
            verify(!view.showSpinner)
            compare(row.opacity, 0)
            tryVerify(() => view.showSpinner, 10000)
            tryCompare(row, "opacity", 1)
        }

        function test_pairingSheetShowsTheServersRequest() {
            const server = createTemporaryObject(fakeServer, top)
            const now = new Date(2026, 4, 1, 10, 0, 0)
            server.pairingRequest = { deviceName: "Ann's iPhone", pin: "042917",
                                      expiresAt: new Date(now.getTime() + 119200) }
            const sheet = createTemporaryObject(pairingComponent, top, { server: server, now: now, ticking: false })
            compare(findChild(sheet, "requestTitle").text, "\u201CAnn's iPhone\u201D wants to pair")
            compare(findChild(sheet, "pin").text, "0 4 2 9 1 7")
            compare(findChild(sheet, "countdown").text, "120 s left")
            sheet.now = new Date(now.getTime() + 123000)
            compare(findChild(sheet, "countdown").text, "0 s left")
            mouseClick(findChild(sheet, "declineButton"))
            compare(server.rejections, 1)
            verify(!findChild(sheet, "pin").visible)

            server.pairingSuccess = { deviceName: "iPad", at: now }
            verify(findChild(sheet, "pairedTitle").visible)
            compare(findChild(sheet, "pairedText").text, "\u201CiPad\u201D is now connected.")
            verify(!findChild(sheet, "declineButton").visible)
        }
    }
}
