import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin

// The update button, its ready popover, the settings section and the result
// alert, driven with the faces the updater hands them.
Item {
    id: top
    width: 900
    height: 600

    Component {
        id: buttonComponent
        UpdateToolbarButton { x: 500; y: 10 }
    }
    Component {
        id: sectionComponent
        UpdateSettingsSection { width: 640 }
    }
    Component {
        id: alertComponent
        UpdateResultAlert {}
    }
    Component {
        id: popoverAlone
        Rectangle {
            width: 340
            height: content.implicitHeight
            color: "white"
            UpdateReadyPopover { id: content; anchors.fill: parent; face: top.popover }
        }
    }
    SignalSpy { id: spy }

    readonly property var readyFace: ({ kind: "ready", symbol: "arrow.down.circle.fill", accent: true,
                                         title: "Update Ready",
                                         tooltip: "Tavrin 2.0 is ready to install. Click to restart and update." })
    readonly property var popover: ({ title: "Tavrin 2.0 Is Ready", versions: "1.0 → 2.0", notes: "Faster.",
                                      notesURL: "https://tavrin.com/notes",
                                      caption: "Restart now, or it installs the next time you quit. Your Change List and settings stay as they are.",
                                      restartEnabled: true })

    TestCase {
        name: "UpdateViews"
        when: windowShown

        function test_kindsAndOffer() {
            const b = createTemporaryObject(buttonComponent, top, { face: { kind: "none" } })
            verify(!b.visible)
            b.face = { kind: "progress", symbol: "arrow.down.circle", accent: false, title: "Downloading 45%", tooltip: "Downloading Tavrin 2.0." }
            verify(b.visible)
            compare(findChild(b, "updatePillTitle").text, "Downloading 45%")
            spy.clear(); spy.signalName = "offerClicked"; spy.target = b
            mouseClick(b)
            compare(spy.count, 0)
            b.face = { kind: "offer", symbol: "arrow.down.circle.fill", accent: true, title: "Update 2.0", tooltip: "x" }
            mouseClick(b)
            compare(spy.count, 1)
            verify(!b.showPopover)
            // A failure shows its own title; a click asks the updater again.
            b.face = { kind: "failed", symbol: "exclamationmark.triangle", accent: false, title: "Update Not Verified", tooltip: "x" }
            compare(findChild(b, "updatePillTitle").text, "Update Not Verified")
            mouseClick(b)
            compare(spy.count, 2)
            verify(!b.showPopover)
        }

        function test_readyPopover() {
            const b = createTemporaryObject(buttonComponent, top, { face: top.readyFace, popoverFace: top.popover })
            verify(!b.popover.visible)
            mouseClick(b)
            tryCompare(b.popover, "visible", true)
            compare(b.popover.contentItem.implicitWidth, 340)
            if (mainWindowTest.shotFolder() !== "") {
                const alone = createTemporaryObject(popoverAlone, top)
                waitForRendering(alone)
                wait(100)
                grabImage(alone).save(mainWindowTest.shotFolder() + "/update-popover.png")
            }
            verify(findChild(b.popover.contentItem, "whatsNewLink").visible)
            spy.clear(); spy.signalName = "laterClicked"; spy.target = b
            mouseClick(findChild(b.popover.contentItem, "laterButton"))
            compare(spy.count, 1)
            tryCompare(b.popover, "visible", false)
            verify(!b.showPopover)

            mouseClick(b)
            tryCompare(b.popover, "visible", true)
            spy.clear(); spy.signalName = "restartClicked"
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
            tryCompare(b.popover, "visible", false)
        }

        function test_waitingDisablesRestart() {
            const waiting = Object.assign({}, top.popover, { caption: "The update installs once Tavrin has finished writing to rekordbox.",
                                                             restartEnabled: false, notes: "", notesURL: "" })
            const b = createTemporaryObject(buttonComponent, top, { face: top.readyFace, popoverFace: waiting })
            mouseClick(b)
            tryCompare(b.popover, "visible", true)
            const content = b.popover.contentItem
            verify(!findChild(content, "restartButton").enabled)
            verify(!findChild(content, "readyNotes").visible)
            verify(!findChild(content, "whatsNewLink").visible)
            compare(findChild(content, "readyCaption").text, waiting.caption)
            spy.clear(); spy.signalName = "restartClicked"; spy.target = b
            keyClick(Qt.Key_Return)
            compare(spy.count, 0)
            keyClick(Qt.Key_Escape)
            tryCompare(b.popover, "visible", false)
        }

        function test_section() {
            const s = createTemporaryObject(sectionComponent, top, { currentVersion: "1.0", statusText: "Tavrin 1.0 is up to date." })
            compare(findChild(s, "versionLabel").text, "Tavrin 1.0")
            waitForRendering(s)
            if (mainWindowTest.shotFolder() !== "")
                grabImage(s).save(mainWindowTest.shotFolder() + "/update-section.png")
            const row = findChild(s, "updateRowButton")
            compare(row.text, "Check for Updates…")
            // A row button is at least 160 wide, its title centred.
            verify(row.width >= 160)
            compare(row.contentItem.horizontalAlignment, Text.AlignHCenter)
            spy.clear(); spy.signalName = "checkClicked"; spy.target = s
            mouseClick(row)
            compare(spy.count, 1)
            s.isChecking = true
            verify(!row.enabled)
            s.isReady = true
            compare(row.text, "Restart to Update")
            verify(row.enabled)
            s.restartEnabled = false
            verify(!row.enabled)
            spy.clear(); spy.signalName = "automaticallyDownloadsToggled"
            mouseClick(findChild(s, "autoDownloadSwitch"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], false)
        }

        function test_alert() {
            const a = createTemporaryObject(alertComponent, top, { alert: {} })
            verify(!a.visible)
            a.alert = { title: "Tavrin 2.0 Is Ready", message: "Restart now.", buttons: ["Restart to Update", "Later"] }
            tryCompare(a, "opened", true)
            compare(findChild(a.contentItem, "alertTitle").text, "Tavrin 2.0 Is Ready")
            spy.clear(); spy.signalName = "answered"; spy.target = a
            mouseClick(findChild(a.contentItem, "alertButton1"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 1)
        }

        function test_alertAnswersKeys_data() {
            return [
                { tag: "Return on two buttons", buttons: ["Restart to Update", "Later"], key: Qt.Key_Return, index: 0 },
                { tag: "Escape on two buttons", buttons: ["Restart to Update", "Later"], key: Qt.Key_Escape, index: 1 },
                { tag: "Return on OK", buttons: ["OK"], key: Qt.Key_Return, index: 0 },
                { tag: "Escape on OK", buttons: ["OK"], key: Qt.Key_Escape, index: 0 }
            ]
        }

        function test_alertAnswersKeys(data) {
            const a = createTemporaryObject(alertComponent, top, { alert: {} })
            spy.clear(); spy.signalName = "answered"; spy.target = a
            // Twice: a second alert answers its keys as the first did.
            for (let round = 0; round < 2; ++round) {
                a.alert = { title: "Couldn't Check for Updates", message: "x", buttons: data.buttons }
                tryCompare(a, "opened", true)
                keyClick(data.key)
                compare(spy.count, round + 1)
                compare(spy.signalArguments[round][0], data.index)
                a.alert = {}
                tryCompare(a, "visible", false)
            }
        }
    }
}
