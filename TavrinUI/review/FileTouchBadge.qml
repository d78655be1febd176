import QtQuick
import QtQuick.Controls
import TavrinUI

// "File": this change also rewrites the audio file when applied.
Item {
    id: root

    implicitWidth: content.implicitWidth + 2 * 6
    implicitHeight: content.implicitHeight + 2 * 2

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Theme.orange.r, Theme.orange.g, Theme.orange.b, 0.12)
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 3
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "doc"
            size: Theme.caption2Size
            color: Theme.orange
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "File"
            font: Qt.font({ family: Theme.fontFamily, pixelSize: Theme.caption2Size, weight: Font.DemiBold })
            color: Theme.orange
        }
    }
    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: "Also changes the audio file when you apply."
}
