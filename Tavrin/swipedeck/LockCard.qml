import QtQuick
import TavrinUI

// The 400-point card of the lock overlays: material, hairline and shadow.
Item {
    id: lockCard
    default property alias content: column.data
    property real spacing: 16

    width: Theme.lockCardWidth
    implicitHeight: column.implicitHeight + 2 * Theme.lockCardPadding

    Rectangle {
        x: 0
        y: 8
        width: parent.width
        height: parent.height
        radius: Theme.overlayRadius
        color: Qt.rgba(0, 0, 0, 0.3)
        opacity: 0.7
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.overlayRadius
        color: Theme.dark ? "#2c2c30" : "#f6f6f6"
        border.color: Theme.quaternaryLabel
        border.width: 1
    }
    Column {
        id: column
        x: Theme.lockCardPadding
        y: Theme.lockCardPadding
        width: parent.width - 2 * Theme.lockCardPadding
        spacing: lockCard.spacing
    }
}
