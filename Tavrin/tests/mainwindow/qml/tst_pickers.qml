import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin

// Every file and folder picker has its title, opens and is cancelled. Offscreen there is no
// desktop dialog, so these are Qt Quick's own, which need modules of their own.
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
        id: settingsComponent
        SettingsView {}
    }

    TestCase {
        name: "Pickers"
        when: windowShown

        function host(kind) {
            const app = mainWindowTest.makeAppState()
            if (kind === "settings") {
                const view = createTemporaryObject(settingsComponent, top, { appState: app })
                mouseClick(findChild(view, "settingsTab_Library"))
                return view
            }
            return createTemporaryObject(rootComponent, top, { app: app, runner: mainWindowTest.makeRunner() })
        }

        // What the welcome screen's button does, once the screen is there.
        function welcome(view, ask) {
            const screen = findChild(view, "welcomeView")
            if (screen)
                ask(screen)
        }

        function test_opensAndCancels_data() {
            return [
                { tag: "welcome: database", host: "root", name: "welcomeDbImporter", title: "Choose master.db",
                  ask: view => welcome(view, w => w.chooseDatabase()) },
                { tag: "welcome: bridge folder", host: "root", name: "welcomeBridgeDirImporter", title: "Choose Bridge Folder",
                  ask: view => welcome(view, w => w.chooseBridgeFolder()) },
                { tag: "library popover: database", host: "root", name: "dbImporter", title: "Choose master.db",
                  ask: view => {
                      const pill = findChild(view, "libraryStatusView")
                      if (!pill.popover || !pill.popover.opened)
                          mouseClick(pill)
                      const button = findChild(pill.popover.contentItem, "chooseDatabaseButton")
                      if (button)
                          button.clicked()
                  } },
                { tag: "settings: database", host: "settings", name: "dbImporter", title: "Choose master.db" },
                { tag: "settings: bridge folder", host: "settings", name: "bridgeDirImporter", title: "Choose Bridge Folder" },
            ]
        }

        function test_opensAndCancels(data) {
            const view = host(data.host)
            verify(view)
            // The root view loads its screens asynchronously, and the welcome
            // screen is made again once the library look-up has answered: ask
            // whichever picker is there now. A picker is made when first asked
            // for, so the first ask goes through what the user does.
            const shown = () => {
                if (data.ask && findChild(view, data.name) === null)
                    data.ask(view)
                const p = findChild(view, data.name)
                if (p !== null && !p.visible)
                    p.open()
                return p !== null && p.visible
            }
            for (let n = 0; n < 2; ++n) {
                tryVerify(shown, 20000, data.name)
                const picker = findChild(view, data.name)
                // Every picker says what it asks for.
                compare(picker.title, data.title)
                picker.reject()
                tryVerify(() => !picker.visible, 10000)
            }
        }
    }
}
