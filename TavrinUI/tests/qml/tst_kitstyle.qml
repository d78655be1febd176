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

        function test_busyIndicatorIsTheKitsSpinner() {
            verify(busy.contentItem.tint !== undefined)
            busy.running = false
            compare(busy.contentItem.running, false)
        }
    }
}
