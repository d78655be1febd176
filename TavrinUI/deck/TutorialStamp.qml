import QtQuick
import TavrinUI

// A stamp of the tutorial's demo card: symbol and word in the stamp's colour
// on thin material, ringed in that colour, at its ideal size.
Rectangle {
    id: stamp

    required property string text
    required property string symbol
    required property color tint

    implicitWidth: row.implicitWidth + 14
    implicitHeight: row.implicitHeight + 8
    radius: Theme.smallRadius
    color: Theme.thinMaterial
    border.width: 2
    border.color: tint
    antialiasing: true

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: stamp.symbol
            size: 12
            color: stamp.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: stamp.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.ExtraBold
            color: stamp.tint
        }
    }
}
