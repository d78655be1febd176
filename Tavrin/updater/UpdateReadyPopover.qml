import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// The popover of a staged update: what it is, its notes, and the choice
// between "Later" and "Restart to Update" (disabled while the install waits).
FocusScope {
    id: root
    objectName: "updateReadyContent"

    property var face: ({})
    signal laterClicked()
    signal restartClicked()
    signal notesClicked()

    readonly property real contentPadding: 16
    implicitWidth: 340
    implicitHeight: column.implicitHeight + 2 * contentPadding
    focus: true
    Keys.onEscapePressed: root.laterClicked()
    Keys.onReturnPressed: if (restart.enabled) root.restartClicked()
    Keys.onEnterPressed: if (restart.enabled) root.restartClicked()

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: root.contentPadding
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Icon {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 28
                name: "arrow.down.circle.fill"
                size: Theme.title2Size + 6
                color: Brand.violet
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "readyTitle"
                    Layout.fillWidth: true
                    text: root.face.title || ""
                    textFormat: Text.PlainText
                    font: Theme.headline
                    color: Theme.label
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: root.face.versions || ""
                    textFormat: Text.PlainText
                    font: Theme.callout
                    color: Theme.secondaryLabel
                }
            }
        }
        Text {
            objectName: "readyNotes"
            Layout.fillWidth: true
            visible: (root.face.notes || "") !== ""
            text: root.face.notes || ""
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.label
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "whatsNewLink"
            visible: (root.face.notesURL || "") !== ""
            text: AppCopy.whatsNew
            font: Theme.callout
            color: Theme.accent
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.notesClicked()
            }
        }
        Text {
            objectName: "readyCaption"
            Layout.fillWidth: true
            text: root.face.caption || ""
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            GlassButton {
                objectName: "laterButton"
                Layout.fillWidth: true
                large: true
                text: AppCopy.later
                onClicked: root.laterClicked()
            }
            GlassProminentButton {
                id: restart
                objectName: "restartButton"
                Layout.fillWidth: true
                large: true
                text: AppCopy.restartToUpdate
                fontWeight: Font.DemiBold
                tint: Brand.violet
                enabled: root.face.restartEnabled !== false
                onClicked: root.restartClicked()
            }
        }
    }
}
