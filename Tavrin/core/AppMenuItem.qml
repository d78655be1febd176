import QtQuick
import QtQuick.Controls

// A menu item that shows its shortcut at the right edge; no icon.
MenuItem {
    id: control

    readonly property string shortcutText: control.action && control.action.shortcut
                                           ? String(control.action.shortcut) : ""

    icon.source: ""

    contentItem: Item {
        implicitWidth: label.implicitWidth + (keys.text !== "" ? keys.implicitWidth + 32 : 0)
        implicitHeight: label.implicitHeight
        opacity: control.enabled ? 1.0 : 0.3

        Text {
            id: label
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.down || control.highlighted ? control.palette.highlightedText : control.palette.windowText
        }
        Text {
            id: keys
            anchors.right: parent.right
            anchors.rightMargin: control.subMenu ? 12 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: control.shortcutText
            font: control.font
            color: label.color
            opacity: 0.6
        }
    }
}
