pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The alert that answers the user's update check or action: a title, a
// message and the buttons the updater names; the answer is the button's index.
Dialog {
    id: dialog
    objectName: "updateResultAlert"

    // title, message, buttons; empty when no alert is up.
    property var alert: ({})
    signal answered(int index)

    readonly property var buttons: alert.buttons || []
    modal: true
    visible: buttons.length > 0
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: 360
    padding: Theme.spacingL
    background: PopoverBackground {}

    // Return answers with the default (first) button, Escape with the last:
    // "Later", or the only "OK".
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: dialog.opened
        onActivated: dialog.answered(0)
    }
    Shortcut {
        sequences: [StandardKey.Cancel] // qmllint disable
        enabled: dialog.opened
        onActivated: dialog.answered(dialog.buttons.length - 1)
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacingM
        Text {
            objectName: "alertTitle"
            Layout.fillWidth: true
            text: dialog.alert.title || ""
            textFormat: Text.PlainText
            font: Theme.headline
            color: Theme.label
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "alertMessage"
            Layout.fillWidth: true
            text: dialog.alert.message || ""
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.label
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingS
            spacing: Theme.spacingS
            Item { Layout.fillWidth: true }
            Repeater {
                model: dialog.buttons
                delegate: KitButton {
                    required property int index
                    required property string modelData
                    objectName: "alertButton" + index
                    text: modelData
                    prominent: index === 0
                    onClicked: dialog.answered(index)
                }
            }
        }
    }
}
