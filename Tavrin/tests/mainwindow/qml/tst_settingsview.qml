import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin

// The settings window's content and the about box, driven by clicks over a
// real main model.
Item {
    id: top
    width: 700
    height: 900

    Component {
        id: viewComponent
        SettingsView {}
    }
    Component {
        id: aboutComponent
        AboutContent { versionLine: "Version 2.3.0 (410)"; copyrightLine: "© Tavrin"; disclaimer: "Not affiliated." }
    }
    SignalSpy { id: spy }
    Component {
        id: fakeRelayComponent
        QtObject {
            property var settings
            property bool isWorking: false
            property string statusName: "inactive"
            property string statusMessage: ""
            property string lastError: ""
            property var calls: []
            function note(name) { calls = calls.concat([name + (settings.relayOptOut ? ":optOut" : ":optIn")]) }
            function activateFromSettings() { note("activate") }
            function deactivateFromSettings() { note("deactivate") }
            function checkFromSettings() { note("check") }
            function restartFromSettings() { note("restart") }
        }
    }

    TestCase {
        name: "SettingsView"
        when: windowShown

        function makeView() {
            const app = mainWindowTest.makeAppState()
            const view = createTemporaryObject(viewComponent, top, { appState: app })
            verify(view)
            return view
        }
        function shot(item, name) {
            if (mainWindowTest.shotFolder() === "")
                return
            waitForRendering(item)
            wait(100)
            grabImage(item).save(mainWindowTest.shotFolder() + "/" + name + ".png")
        }

        function test_tabsAndHeights() {
            const view = makeView()
            compare(view.implicitWidth, 680)
            compare(view.model.selectedTab, "General")
            verify(findChild(view, "generalTab"))
            shot(view, "settings-general")
            const heights = { "Library": 470, "Files": 380, "iPhone & iPad": 620, "General": 800 }
            for (const tab of ["Library", "Files", "iPhone & iPad", "General"]) {
                mouseClick(findChild(view, "settingsTab_" + tab))
                compare(view.model.selectedTab, tab)
                compare(view.model.formHeight, heights[tab])
                shot(view, "settings-" + tab.replace(/[^A-Za-z]/g, ""))
            }
        }

        function test_generalControlsWriteTheirSettings() {
            const view = makeView()
            const settings = view.appState.settings
            const ambient = findChild(view, "ambientBackgroundSwitch")
            verify(ambient.checked)
            mouseClick(ambient)
            compare(settings.ambientBackground, false)
            mouseClick(findChild(view, "autoPlaySwitch"))
            compare(settings.autoPlay, false)
            verify(!findChild(view, "startOffsetSlider").enabled)
            settings.seekSkipSeconds = 12.5
            compare(findChild(view, "seekStepLabel").text, "Seek step: 12 s")
            mouseClick(findChild(view, "seekStepUp"))
            compare(settings.seekSkipSeconds, 17.5)
            settings.autoPlayStartFraction = 0.125
            compare(findChild(view, "startOffsetLabel").text, "13%")
            mouseClick(findChild(view, "useMyTagsSwitch"))
            verify(!findChild(view, "tagSuggestions").enabled)
        }

        function test_filesTab() {
            const view = makeView()
            mouseClick(findChild(view, "settingsTab_Files"))
            const settings = view.appState.settings
            verify(!findChild(view, "tagWriterWarning").visible)
            mouseClick(findChild(view, "trashFilesOnRemoveSwitch"))
            compare(settings.trashFilesOnRemove, false)
            mouseClick(findChild(view, "writeFileTagsSwitch"))
            compare(settings.writeFileTags, false)
        }

        function openDevices(view) {
            mouseClick(findChild(view, "settingsTab_iPhone & iPad"))
            compare(view.model.selectedTab, "iPhone & iPad")
            return findChild(view, "devicesTab")
        }

        function test_libraryTab() {
            const view = makeView()
            verify(mainWindowTest.writeFakeBridge(
                "case \"$1\" in\n" +
                "locate) echo '{\"ok\":true,\"dbPath\":\"/rb/master.db\",\"dbExists\":true,\"fromRekordboxConfig\":true,\"analysisRoot\":\"/rb/share\",\"analysisRootExists\":true,\"cloudSyncEnabled\":true}' ;;\n" +
                "check) sleep 0.3; echo '{\"ok\":false,\"error\":\"database is locked\",\"rekordboxRunning\":true}' ;;\n" +
                "esac\n"))
            const settings = view.appState.settings
            settings.dbPathIsManual = false
            mouseClick(findChild(view, "settingsTab_Library"))
            verify(!findChild(view, "bridgeFolderRow").visible)
            verify(!findChild(view, "setUpBridge").visible)
            verify(!findChild(view, "statusGrid").visible)
            // Showing the tab located the library.
            tryCompare(findChild(view, "locationLine"), "text",
                       "Detected from rekordbox settings. Analysis folder: /rb/share · Cloud Library Sync on", 10000)
            verify(!findChild(view, "detectAutomatically").visible)
            // The importers hand local paths to the model.
            view.model.chooseDatabaseFile("/data/rb/master.db")
            compare(settings.dbPath, "/data/rb/master.db")
            verify(settings.dbPathIsManual)
            verify(findChild(view, "detectAutomatically").visible)
            compare(findChild(view, "locationLine").text, "Chosen manually. rekordbox itself uses: /rb/master.db")
            // A failed report still shows the grid, without the version rows.
            mouseClick(findChild(view, "testConnection"))
            verify(view.model.isChecking)
            verify(!findChild(view, "reloadLibrary").enabled)
            tryVerify(() => !view.model.isChecking, 10000)
            verify(findChild(view, "statusGrid").visible)
            verify(findChild(view, "statusValue_Error Message"))
            verify(findChild(view, "statusValue_rekordbox Running"))
            verify(!findChild(view, "statusValue_Tag Writer"))
            shot(view, "settings-Library-report")
            mouseClick(findChild(view, "detectAutomatically"))
            tryVerify(() => !settings.dbPathIsManual, 10000)
            compare(settings.dbPath, "/rb/master.db")
        }

        function test_libraryBusyWithSetup() {
            const view = makeView()
            verify(mainWindowTest.writeSetupScript("echo building; sleep 1; echo done\n"))
            view.appState.settings.bridgeDir = mainWindowTest.bridgeFolder()
            const runner = mainWindowTest.makeRunner()
            view.model.setupRunner = runner
            mouseClick(findChild(view, "settingsTab_Library"))
            verify(findChild(view, "bridgeFolderRow").visible)
            const setUp = findChild(view, "setUpBridge")
            verify(setUp.visible)
            mouseClick(setUp)
            verify(runner.isRunning)
            verify(!findChild(view, "testConnection").enabled)
            verify(findChild(view, "busySpinner").visible)
            mouseClick(findChild(view, "testConnection"))
            verify(!view.model.isChecking)
            tryVerify(() => findChild(view, "setupLog").visible)
            tryVerify(() => !runner.isRunning, 10000)
            verify(runner.log.indexOf("[setup.sh finished successfully]") >= 0)
            verify(findChild(view, "testConnection").enabled)
            shot(view, "settings-Library-setup")
        }

        function test_devicesAndQRSheet() {
            const view = makeView()
            const tab = openDevices(view)
            const server = view.model.companionServer
            const qr = findChild(view, "pairWithQRCode")
            verify(!qr.enabled)
            findChild(view, "companionServerEnabledSwitch").toggle()
            findChild(view, "companionServerEnabledSwitch").toggled()
            tryVerify(() => server.isRunning, 5000)
            verify(qr.enabled)
            // The status line follows pairing and unpairing while the tab shows.
            const status = findChild(tab, "companionStatus")
            verify(status.text.endsWith(" · 0 paired devices"))
            mainWindowTest.setCompanionTokens(["device-a"])
            verify(status.text.endsWith(" · 1 paired device"))
            verify(findChild(tab, "resetPairings").enabled)
            mainWindowTest.setCompanionTokens([])
            verify(status.text.endsWith(" · 0 paired devices"))
            mouseClick(qr)
            verify(view.showQRPairing)
            const sheet = findChild(view, "qrPairingSheet")
            tryVerify(() => sheet.opened)
            const pin = sheet.model.pin
            verify(/^\d{6}$/.test(pin))
            compare(server.qrPairing.pin, pin)
            compare(findChild(sheet, "pinLine").text, "If scanning fails, enter PIN " + pin + " manually.")
            shot(sheet.contentItem.parent, "qr-sheet")
            mouseClick(findChild(sheet, "qrClose"))
            tryVerify(() => !sheet.visible)
            verify(!view.showQRPairing)
            compare(Object.keys(server.qrPairing).length, 0)
            findChild(view, "companionServerEnabledSwitch").toggle()
            findChild(view, "companionServerEnabledSwitch").toggled()
        }

        function test_remoteAccessFaces() {
            const view = makeView()
            const relay = createTemporaryObject(fakeRelayComponent, top, { settings: view.appState.settings })
            view.model.relay = relay
            openDevices(view)
            verify(findChild(view, "unregisteredFace").visible)
            verify(!findChild(view, "registeredFace").visible)
            relay.lastError = "Tavrin Server didn't answer."
            verify(findChild(view, "relayError").visible)
            mouseClick(findChild(view, "turnOnRemoteAccess"))
            compare(relay.calls, ["activate:optIn"])
            relay.isWorking = true
            verify(findChild(view, "registering").visible)
            verify(!findChild(view, "turnOnRemoteAccess").enabled)
            shot(view, "settings-remote-registering")
            relay.isWorking = false
            relay.statusName = "failed"
            relay.statusMessage = "The tunnel keeps failing."
            mainWindowTest.setRelayID("relay-1")
            verify(findChild(view, "registeredFace").visible)
            compare(relay.calls[relay.calls.length - 1], "check:optIn")
            compare(findChild(view, "relayStatusText").text, "The tunnel keeps failing.")
            verify(findChild(view, "restartTunnel").visible)
            verify(findChild(view, "ingressWarning").visible)
            verify(!findChild(view, "restartCompanionServer").visible)
            shot(view, "settings-remote-registered")
            relay.statusName = "checking"
            verify(!findChild(view, "relayCheck").enabled)
            relay.statusName = "active"
            verify(!findChild(view, "restartTunnel").visible)
            compare(findChild(view, "relayStatusText").text, "Active")
            mouseClick(findChild(view, "turnOffRemoteAccess"))
            const dialog = findChild(view, "relayDeactivateConfirm")
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog, "cancelTurnOff"))
            tryVerify(() => !dialog.visible)
            compare(relay.calls.indexOf("deactivate:optIn"), -1)
            mouseClick(findChild(view, "turnOffRemoteAccess"))
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog, "confirmTurnOff"))
            compare(relay.calls[relay.calls.length - 1], "deactivate:optOut")
            verify(view.appState.settings.relayOptOut)
        }

        function test_about() {
            const about = createTemporaryObject(aboutComponent, top)
            compare(about.width, 520)
            compare(findChild(about, "versionLine").text, "Version 2.3.0 (410)")
            spy.clear(); spy.signalName = "acknowledgements"; spy.target = about
            mouseClick(findChild(about, "legalButton"))
            compare(spy.count, 1)
            // The three buttons share the row equally.
            const widths = ["websiteButton", "helpButton", "legalButton"].map(name => findChild(about, name).width)
            verify(widths.every(w => Math.abs(w - widths[0]) < 0.5 && w > 100), widths.join(", "))
            // The maker's profile, by its handle.
            const social = findChild(about, "socialLink")
            verify(social.Accessible.name.endsWith(" on Instagram"))
            spy.clear(); spy.signalName = "linkRequested"
            mouseClick(social)
            compare(spy.count, 1)
            verify(spy.signalArguments[0][0].startsWith("https://www.instagram.com/"))
            shot(about, "about")
        }
    }
}
