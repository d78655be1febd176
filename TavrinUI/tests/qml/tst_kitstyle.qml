import QtQuick
import QtQuick.Controls
import QtTest
import TavrinUI

// The kit's own check boxes, menus, tool tips and spinners, which every view
// gets by asking for the stock control.
Item {
    id: scene
    width: 800
    height: 600

    CheckBox { id: check; x: 40; y: 120; text: "Write tags to files" }
    BusyIndicator { id: busy; x: 40; y: 180 }

    Menu {
        id: menu
        MenuItem { id: shortItem; text: "Collapse" }
        MenuSeparator {}
        MenuItem { id: longItem; text: "Discard All 19 Changes for This Track" }
        MenuItem { id: symbolItem; text: "Sort Out: Duplicate"; icon.name: "doc.on.doc" }
    }

    // A control with the shared tool tip, in a holder the test takes out of the window.
    Component {
        id: tipHolder
        Item {
            property alias button: tipButton
            width: 200
            height: 100
            Button {
                id: tipButton
                x: 40
                y: 300
                hoverEnabled: true
                text: "Load Library"
                ToolTip.visible: hovered
                ToolTip.delay: Theme.tooltipDelay
                ToolTip.text: "Loads your collection."
            }
        }
    }

    TestCase {
        name: "KitStyle"
        when: windowShown

        // The widest item sets the menu's width; no title is cut.
        function test_menuIsAsWideAsItsWidestItem() {
            menu.popup(scene, 100, 100)
            tryVerify(() => menu.opened)
            verify(longItem.implicitWidth > shortItem.implicitWidth)
            verify(menu.width >= longItem.implicitWidth + menu.leftPadding + menu.rightPadding)
            compare(shortItem.width, longItem.width)
            menu.close()
            tryVerify(() => !menu.visible)
        }

        function test_menuItemDrawsItsSymbol() {
            const symbol = symbolItem.contentItem.children[0]
            verify(symbol.known)
            compare(symbol.name, "doc.on.doc")
            compare(shortItem.contentItem.children[0].name, "")
        }

        function test_checkBoxTogglesWithTheKitsLook() {
            verify(!check.checked)
            verify(!Qt.colorEqual(check.indicator.color, Theme.accent))
            mouseClick(check)
            verify(check.checked)
            verify(Qt.colorEqual(check.indicator.color, Theme.accent))
            mouseClick(check)
            verify(!check.checked)
        }

        // A hovered control whose view goes away keeps its hover: its tip, open
        // or still waiting out its delay, closes with the window instead of
        // opening outside one later.
        function test_toolTipGoesWithItsControlsWindow_data() {
            return [{ tag: "open", open: true }, { tag: "waiting", open: false }]
        }
        function test_toolTipGoesWithItsControlsWindow(data) {
            const holder = createTemporaryObject(tipHolder, scene)
            const tip = holder.button.ToolTip.toolTip
            mouseMove(holder.button)
            tryVerify(() => holder.button.hovered)
            if (data.open)
                tryVerify(() => tip.opened)
            holder.parent = null
            verify(!tip.visible)
            wait(Theme.tooltipDelay + 100)
            verify(!tip.visible)
            mouseMove(scene, 5, 5)
        }

        function test_busyIndicatorIsTheKitsSpinner() {
            verify(busy.contentItem.tint !== undefined)
            busy.running = false
            compare(busy.contentItem.running, false)
        }
    }
}
