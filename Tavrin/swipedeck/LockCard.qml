import QtQuick
import TavrinUI

// The 400-point card of the lock overlays: material, hairline and shadow.
Item {
    id: lockCard
    default property alias content: column.data
    property real spacing: 16

    width: 400
    implicitHeight: column.implicitHeight + 56

    Rectangle {
        x: 0
        y: 8
        width: parent.width
        height: parent.height
        radius: 16
        color: Qt.rgba(0, 0, 0, 0.3)
        opacity: 0.7
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.dark ? "#2c2c30" : "#f6f6f6"
        border.color: Theme.quaternaryLabel
        border.width: 1
    }
    Column {
        id: column
        x: 28
        y: 28
        width: parent.width - 56
        spacing: lockCard.spacing
    }
}
