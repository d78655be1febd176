import QtQuick
import TavrinUI

// A card header's tile holding a symbol on a tinted rounded square.
Rectangle {
    id: root

    property string systemName
    property color tint: Brand.violet
    property real symbolSize: 26

    implicitWidth: ReviewCardStyle.tileSize
    implicitHeight: ReviewCardStyle.tileSize
    radius: ReviewCardStyle.tileRadius
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.18)

    Icon {
        anchors.centerIn: parent
        name: root.systemName
        size: root.symbolSize
        color: root.tint
    }
}
