import QtQuick
import TavrinUI

// The dimmed material over the whole deck while it is locked; it keeps the
// pointer from everything beneath.
Item {
    id: layer
    default property alias content: holder.data

    Rectangle { anchors.fill: parent; color: Theme.regularMaterial }
    Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.12) }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
