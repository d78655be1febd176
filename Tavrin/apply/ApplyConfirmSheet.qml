pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The last question before the Change List is written into rekordbox: what
// the apply does to the collection and the files, and whether the files of
// sorted out tracks go to the Trash.
ReviewDialog {
    id: sheet
    objectName: "applyConfirmSheet"

    property var notes: []           // the sentences, the backup note first
    property bool trashFiles: true
    signal trashFilesToggled(bool on)
    signal confirmed()

    width: 520

    contentItem: ColumnLayout {
        spacing: 18

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                text: "Apply Changes to rekordbox?"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title2Size
                font.weight: Font.DemiBold
                color: Theme.label
            }
            Label {
                Layout.fillWidth: true
                text: "This apply removes sorted out tracks from rekordbox."
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.secondaryLabel
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Label { text: "Audio Files of Sorted Out Tracks"; font: Theme.headline; color: Theme.label }
            CheckBox {
                objectName: "trashToggle"
                text: "Also Move Files to Trash"
                checked: sheet.trashFiles
                font: Theme.body
                padding: 0
                onToggled: sheet.trashFilesToggled(checked)
            }
            Label {
                objectName: "trashExplanation"
                Layout.fillWidth: true
                text: sheet.trashFiles ? "Files go to the Trash. Undo Last Apply brings them back."
                                       : "Only the collection entry goes away. Files stay."
                wrapMode: Text.Wrap
                font: Theme.caption
                color: Theme.secondaryLabel
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: sheet.notes
                delegate: RowLayout {
                    id: delegateRow
                    required property int index
                    required property string modelData
                    Layout.fillWidth: true
                    spacing: 8
                    Item {
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 16
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        Icon {
                            anchors.centerIn: parent
                            size: 14
                            name: delegateRow.index === 0 ? "shield.fill" : "info.circle"
                            color: delegateRow.index === 0 ? Theme.green : Theme.orange
                        }
                    }
                    Label {
                        objectName: "applyNote"
                        Layout.fillWidth: true
                        text: delegateRow.modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.callout
                        color: Theme.label
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            GlassButton {
                objectName: "cancelButton"
                text: "Cancel"
                onClicked: sheet.close()
            }
            GlassProminentButton {
                objectName: "confirmButton"
                text: "Apply"
                onClicked: sheet.confirm()
            }
        }
    }

    function confirm() {
        close()
        confirmed()
    }
    Shortcut { sequences: ["Return", "Enter"]; enabled: sheet.opened; onActivated: sheet.confirm() }
}
