import QtQuick
import QtQuick.Controls
import TavrinUI

// Content on a tinted capsule:
//   GlassCapsule { tint: Qt.rgba(1, 0.6, 0, 0.25); Label { ... } }
Pane {
    id: root
    property color tint: "transparent"

    padding: 0
    background: Item {
        Rectangle {
            // Bordered branch: the tint behind, the thin material in front.
            anchors.fill: parent
            radius: height / 2
            antialiasing: true
            visible: !Theme.usesGlass
            color: root.tint
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            antialiasing: true
            color: Theme.ultraThinMaterial
        }
        Rectangle {
            // Glass branch: the tint over the glass.
            anchors.fill: parent
            radius: height / 2
            antialiasing: true
            visible: Theme.usesGlass
            color: root.tint
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.16)
        }
    }
}
