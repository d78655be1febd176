import QtQuick
import QtQuick.Controls
import TavrinUI

// A track's energy in a tinted capsule: "E7". Same colour for every value.
Label {
    id: root
    required property int energy
    readonly property color tint: Theme.dark ? Theme.orange : Qt.rgba(0.72, 0.36, 0, 1)

    text: "E" + energy
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: Theme.captionSize
    font.weight: Font.Bold
    color: tint
    leftPadding: 6
    rightPadding: 6
    topPadding: 2
    bottomPadding: 2
    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, Theme.dark ? 0.18 : 0.14)
    }
    Accessible.name: "Energy " + energy
}
