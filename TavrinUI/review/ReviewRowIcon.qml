import QtQuick
import TavrinUI

// The tinted disc at the start of each review row.
Item {
    id: root

    property string systemName
    property color tint: Theme.secondaryLabel

    implicitWidth: ReviewCardStyle.iconSize
    implicitHeight: ReviewCardStyle.iconSize

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.16 * root.tint.a)
    }
    Icon {
        anchors.centerIn: parent
        name: root.systemName
        size: 12
        color: root.tint
    }
}
