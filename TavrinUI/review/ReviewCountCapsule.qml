import QtQuick
import TavrinUI

// The count near the end of a card header, in a capsule.
Item {
    id: root

    property string text

    implicitWidth: label.implicitWidth + 2 * 9
    implicitHeight: label.implicitHeight + 2 * 3

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                       Theme.quaternaryLabel.a * 0.6)
    }
    MonospacedDigitsText {
        id: label
        objectName: "countText"
        anchors.centerIn: parent
        text: root.text
        font: Qt.font({ family: Theme.fontFamily, pixelSize: Theme.captionSize, weight: Font.DemiBold })
        color: Theme.secondaryLabel
    }
}
