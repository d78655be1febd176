import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// An alert or confirmation of the review tab: a title, a message shown as it
// stands, an optional destructive or default action, and the cancel button.
// Escape answers with the cancel button, Return with the default one; a
// destructive action has no default, so a stray Return never discards.
ReviewDialog {
    id: alert

    property string heading
    property string message
    property string actionTitle: ""      // empty: only the cancel button
    property bool destructive: false
    property string cancelTitle: actionTitle === "" ? AppCopy.ok : AppCopy.cancel
    signal accepted()

    width: 420

    // Return answers with the default button: the action when there is one,
    // else the only button, "OK".
    function answerDefault() {
        if (actionTitle !== "")
            accepted()
        close()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: alert.opened && !alert.destructive
        onActivated: alert.answerDefault()
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacingM

        Label {
            Layout.fillWidth: true
            text: alert.heading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.title3Size
            font.weight: Font.DemiBold
            color: Theme.label
        }
        Label {
            objectName: "alertMessage"
            Layout.fillWidth: true
            text: alert.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            visible: text !== ""
            font: Theme.callout
            color: Theme.secondaryLabel
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingS
            spacing: Theme.spacingS
            Item { Layout.fillWidth: true }
            GlassButton {
                objectName: "alertCancel"
                text: alert.cancelTitle
                onClicked: alert.close()
            }
            GlassProminentButton {
                objectName: "alertAction"
                visible: alert.actionTitle !== ""
                text: alert.actionTitle
                tint: alert.destructive ? Theme.red : Theme.accent
                // The action runs on what the alert shows, before closing resets it.
                onClicked: alert.answerDefault()
            }
        }
    }
}
