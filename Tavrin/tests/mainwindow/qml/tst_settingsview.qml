import QtQuick
import QtQuick.Controls
import QtTest
import "../../../settings"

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

        function test_about() {
            const about = createTemporaryObject(aboutComponent, top)
            compare(about.width, 520)
            compare(findChild(about, "versionLine").text, "Version 2.3.0 (410)")
            spy.clear(); spy.signalName = "acknowledgements"; spy.target = about
            mouseClick(findChild(about, "legalButton"))
            compare(spy.count, 1)
            shot(about, "about")
        }
    }
}
