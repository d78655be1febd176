import QtQuick
import QtQuick.Controls
import TavrinUI

// A menu row of plain text (names from the library are never read as markup),
// with an optional check mark at its end. `shown` false takes the row out of
// its menu, for entries whose list is empty.
MenuItem {
    id: control

    property bool shown: true
    property bool checkmark: false

    visible: shown
    height: shown ? implicitHeight : 0
    enabled: shown
    font: Theme.body
    icon.source: ""

    contentItem: Item {
        implicitWidth: label.implicitWidth + (control.checkmark ? Theme.iconSize + Theme.spacingS : 0)
                       + (control.subMenu ? Theme.spacingL : 0)
        implicitHeight: Math.max(label.implicitHeight, Theme.iconSize)

        Text {
            id: label
            anchors.left: parent.left
            anchors.right: mark.visible ? mark.left : parent.right
            anchors.rightMargin: mark.visible ? Theme.spacingS : 0
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: control.font
            color: control.highlighted ? control.palette.highlightedText : control.palette.windowText
        }
        Icon {
            id: mark
            objectName: "checkmark"
            visible: control.checkmark
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark"
            size: Theme.iconSize
            color: label.color
        }
    }
}
