import QtQuick
import QtQuick.Controls
import TavrinUI

// The title of a section of a menu: small, secondary, not choosable.
MenuItem {
    id: control

    property bool shown: true

    visible: shown
    height: shown ? implicitHeight : 0
    enabled: false
    icon.source: ""
    font: Theme.caption

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
        color: Theme.secondaryLabel
    }
    background: Item {}
}
