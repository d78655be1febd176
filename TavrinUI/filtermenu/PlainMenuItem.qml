import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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

    contentItem: RowLayout {
        spacing: Theme.spacingS

        Text {
            Layout.fillWidth: true
            text: control.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: control.font
            color: control.highlighted ? control.palette.highlightedText : control.palette.windowText
        }
        Icon {
            objectName: "checkmark"
            visible: control.checkmark
            name: "checkmark"
            size: Theme.iconSize
            color: control.highlighted ? control.palette.highlightedText : control.palette.windowText
        }
        // Room for the submenu arrow.
        Item {
            visible: control.subMenu !== null
            implicitWidth: Theme.spacingL
        }
    }
}
