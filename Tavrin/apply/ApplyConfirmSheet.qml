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
                text: AppCopy.applyQuestion
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title2Size
                font.weight: Font.DemiBold
                color: Theme.label
            }
            Label {
                Layout.fillWidth: true
                text: ChangeListCopy.removesTracksNote
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.secondaryLabel
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Label { text: ChangeListCopy.sortedOutFilesTitle; font: Theme.headline; color: Theme.label }
            CheckBox {
                objectName: "trashToggle"
                text: ChangeListCopy.alsoTrashFiles
                checked: sheet.trashFiles
                font: Theme.body
                padding: 0
                onToggled: sheet.trashFilesToggled(checked)
            }
            Label {
                objectName: "trashExplanation"
                Layout.fillWidth: true
                text: sheet.trashFiles ? ChangeListCopy.filesGoToTrash
                                       : ChangeListCopy.filesStay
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
                text: AppCopy.cancel
                onClicked: sheet.close()
            }
            GlassProminentButton {
                objectName: "confirmButton"
                text: AppCopy.apply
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
