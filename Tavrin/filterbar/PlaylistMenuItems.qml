import QtQuick
import QtQuick.Controls
import TavrinUI

// Puts a playlist tree into `menu` from position `start` on: a playlist is a
// row, a folder a submenu of its children. With `folderEntries` (the scope
// menu) each folder's submenu begins with "Entire Folder “<name>”" and a
// divider, so the folder itself can be chosen; otherwise (the add menu) rows
// carry a check mark when the node is `checked`. Nodes are {id, name,
// isFolder, checked, children}; rebuild() puts the current nodes in.
QtObject {
    id: items

    required property Menu menu
    property int start: 0
    property bool folderEntries: false
    property var nodes: []

    signal selected(var node)

    // The folder submenus made last time; their rows in `menu` are the menu's
    // own, so only the menu may destroy them (removeItem).
    property var made: []
    readonly property Component row: Component {
        PlainMenuItem {}
    }
    readonly property Component folder: Component {
        Menu {
            delegate: PlainMenuItem {}
        }
    }
    readonly property Component entireFolder: Component {
        PlainMenuItem {}
    }

    function rebuild() {
        while (menu.count > start)
            menu.removeItem(menu.itemAt(start))
        made.forEach(o => o.destroy())
        made = []
        nodes.forEach(node => node.isFolder ? made.push(addFolder(node)) : addRow(menu, node))
    }

    function addRow(target, node) {
        const item = row.createObject(target.contentItem, { text: node.name, checkmark: !folderEntries && node.checked === true }) as MenuItem
        item.triggered.connect(() => items.selected(node))
        target.addItem(item)
        return item
    }

    function addFolder(node) {
        const sub = folder.createObject(menu, { title: node.name })
        if (folderEntries) {
            addRow(sub, node).text = FilterBarCopy.entireFolder.arg(node.name)
            sub.addItem(Qt.createQmlObject("import QtQuick.Controls; MenuSeparator {}", sub.contentItem))
        }
        const children = Qt.createComponent("PlaylistMenuItems.qml").createObject(sub, {
            menu: sub, start: sub.count, folderEntries: folderEntries, nodes: node.children
        })
        children.selected.connect(n => items.selected(n))
        children.rebuild()
        menu.addMenu(sub)
        return sub
    }
}
