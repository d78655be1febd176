import QtQuick
import QtQuick.Controls
import TavrinUI

// The decision a card's drag points to: a symbol and an upper-case word in a
// bordered, tilted badge.
Rectangle {
    id: stamp

    required property string text
    required property string symbol
    required property color tint

    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 16
    radius: Theme.stampRadius
    color: Theme.thinMaterial
    border.color: tint
    border.width: Theme.stampBorderWidth
    antialiasing: true

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Icon { anchors.verticalCenter: parent.verticalCenter; name: stamp.symbol; size: Theme.stampFontSize; color: stamp.tint }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: stamp.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.stampFontSize
            font.weight: Font.Black
            color: stamp.tint
        }
    }
}
