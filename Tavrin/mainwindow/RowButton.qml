import QtQuick
import QtQuick.Controls
import TavrinUI

// The row-style button of popovers, settings and update views: the kit's plain
// button, at least 160 wide, its one-line title centred, red for the
// destructive role.
KitButton {
    id: control

    property string role: ""   // "", "destructive" or "cancel"

    implicitWidth: Math.max(Theme.rowButtonMinWidth, implicitContentWidth + leftPadding + rightPadding)

    contentItem: Label {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.role === "destructive" ? Theme.red : Theme.label
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
