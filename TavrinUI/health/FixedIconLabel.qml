import QtQuick
import TavrinUI

// An icon and a title side by side, the icon centred in a fixed-width slot
// so that the titles of stacked labels line up.
Row {
    id: root

    property string text
    property string symbol
    property real iconWidth: Theme.healthLabelIconWidth
    property font font: Theme.subheadlineSemibold
    property color color: Theme.secondaryLabel
    property bool uppercase: false

    spacing: Theme.healthLabelSpacing

    Item {
        width: root.iconWidth
        height: title.implicitHeight
        anchors.verticalCenter: parent.verticalCenter
        Icon {
            anchors.centerIn: parent
            name: root.symbol
            color: root.color
            size: Math.round(root.font.pixelSize * 1.15)
        }
    }
    Text {
        id: title
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        font.family: root.font.family
        font.pixelSize: root.font.pixelSize
        font.weight: root.font.weight
        font.capitalization: root.uppercase ? Font.AllUppercase : Font.MixedCase
        color: root.color
    }
}
