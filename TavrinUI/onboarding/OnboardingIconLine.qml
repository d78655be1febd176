import QtQuick
import TavrinUI

// A symbol beside a text that wraps to as many lines as it needs, the symbol
// centred in a 20-point slot on the first line.
Item {
    id: root

    property string text
    property string symbol
    property font font: Theme.caption
    property color color: Theme.secondaryLabel
    property color symbolColor: color

    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Item {
        id: slot
        width: Theme.practicesIconWidth
        height: Math.round(root.font.pixelSize * 1.3)
        Icon {
            anchors.centerIn: parent
            name: root.symbol
            color: root.symbolColor
            size: Math.round(root.font.pixelSize * 1.15)
        }
    }
    Text {
        id: label
        x: slot.width + 8
        width: root.width - x
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: root.font
        color: root.color
    }
}
