pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// Asks before the last apply is undone: when it happened, what it changed,
// what an undo does and what it cannot do.
ReviewDialog {
    id: sheet
    objectName: "undoConfirmSheet"

    property string appliedLine          // "Applied 2 hours ago · Mar 1, 2026 at 9:15 AM"
    property var counts: []              // [{label, value}]
    signal confirmed()

    width: 520

    contentItem: ColumnLayout {
        spacing: 18

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                text: ChangeListCopy.undoQuestion
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title2Size
                font.weight: Font.DemiBold
                color: Theme.label
            }
            Label {
                Layout.fillWidth: true
                text: sheet.appliedLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.secondaryLabel
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: sheet.counts
                delegate: RowLayout {
                    id: delegateRow
                    required property var modelData
                    Layout.fillWidth: true
                    Label { text: delegateRow.modelData.label; font: Theme.callout; color: Theme.label }
                    Item { Layout.fillWidth: true }
                    Label { text: delegateRow.modelData.value; font: Theme.callout; color: Theme.secondaryLabel }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: [
                    { symbol: "arrow.uturn.backward", warn: false, text: ChangeListCopy.undoRevertsChanges },
                    { symbol: "trash.slash", warn: false, text: ChangeListCopy.undoRestoresFiles },
                    { symbol: "list.bullet.clipboard", warn: false, text: ChangeListCopy.undoRestoresEntries },
                    { symbol: "exclamationmark.triangle", warn: true, text: ChangeListCopy.undoMayBePartial }
                ]
                delegate: RowLayout {
                    id: noteRow
                    required property var modelData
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
                            name: noteRow.modelData.symbol
                            color: noteRow.modelData.warn ? Theme.orange : Theme.secondaryLabel
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: noteRow.modelData.text
                        wrapMode: Text.Wrap
                        font: Theme.callout
                        color: Theme.label
                    }
                }
            }
        }
        Label {
            Layout.fillWidth: true
            text: ChangeListCopy.undoNeedsClosedRekordbox
            wrapMode: Text.Wrap
            font: Theme.caption
            color: Theme.secondaryLabel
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
                text: AppCopy.undo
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
