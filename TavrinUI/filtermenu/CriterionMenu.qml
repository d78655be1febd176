import QtQml.Models
import QtQuick.Controls
import TavrinUI

// A submenu with one row per entry ({label, criterion}); fixed rows declared
// inside it follow the entries. Disabled, it drops out of its parent menu
// (the parent's delegate hides disabled submenus).
Menu {
    id: menu

    property var entries: []
    signal chosen(var criterion)

    delegate: PlainMenuItem {
        id: row
        shown: !row.subMenu || row.subMenu.enabled
    }

    Instantiator {
        model: menu.entries
        delegate: PlainMenuItem {
            required property var modelData
            text: modelData.label
            onTriggered: menu.chosen(modelData.criterion)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
