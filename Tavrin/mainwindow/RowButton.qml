import QtQuick
import QtQuick.Controls
import TavrinUI

// The menu-row button of the application's popovers: full width, a soft
// highlight under the pointer, red for the destructive role.
ItemDelegate {
    id: control

    property string role: ""   // "", "destructive" or "cancel"

    implicitHeight: 28
    leftPadding: Theme.spacingS
    rightPadding: Theme.spacingS
    hoverEnabled: true
    opacity: enabled ? 1 : 0.45

    contentItem: Label {
        text: control.text
        textFormat: Text.PlainText
        font: Theme.body
        color: control.role === "destructive" ? Theme.red : Theme.label
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: Theme.smallRadius
        color: control.down ? Theme.fill : (control.hovered ? Theme.secondaryFill : "transparent")
    }
}
