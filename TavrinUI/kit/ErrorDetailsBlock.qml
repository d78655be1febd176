import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// An error in red with its details behind a "Details" disclosure (closed at first):
//   ErrorDetailsBlock { message: "Couldn't read the library."; details: log }
Item {
    id: root
    property string message
    property string details
    property bool expanded: false

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        radius: Theme.panelRadius
        antialiasing: true
        color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.07)
        border.width: 1
        border.color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.25)
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Icon {
                // This qmllint lacks the alignment flags.
                Layout.alignment: Qt.AlignTop // qmllint disable
                name: "xmark.octagon.fill"
                size: 14
                color: Theme.red
            }
            Text {
                Layout.fillWidth: true
                text: root.message
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.calloutSize
                font.weight: Font.Medium
                color: Theme.red
                wrapMode: Text.WordWrap
            }
        }
        DisclosureHeader {
            objectName: "detailsDisclosure"
            title: "Details"
            expanded: root.expanded
            onToggled: root.expanded = !root.expanded
        }
        ScrollView {
            objectName: "detailsScroll"
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.preferredHeight: Math.min(detailsText.implicitHeight, 140)
            visible: root.expanded
            clip: true
            ScrollBar.vertical.policy: detailsText.implicitHeight > 140 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            TextEdit {
                id: detailsText
                width: column.width
                text: root.details
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                font.family: Theme.monoFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryLabel
            }
        }
    }
}
