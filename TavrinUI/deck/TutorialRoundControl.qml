import QtQuick
import TavrinUI

// One of the demo's round controls (Undo, Sort Out, Later, Keep): lit and
// grown while the demo presses it.
Rectangle {
    id: control

    required property string symbol
    required property color tint
    required property bool pressed
    required property bool allowsMotion

    width: Theme.tutorialRoundControlSize
    height: Theme.tutorialRoundControlSize
    radius: width / 2
    antialiasing: true
    color: pressed ? Qt.rgba(tint.r, tint.g, tint.b, 0.2) : Theme.regularMaterial
    border.width: 1.5
    border.color: Qt.rgba(tint.r, tint.g, tint.b, pressed ? 0.9 : 0.35)
    scale: pressed ? 1.15 : 1

    Behavior on scale {
        enabled: control.allowsMotion
        SettleAnimation { duration: Theme.tutorialControlSpring }
    }

    Icon {
        anchors.centerIn: parent
        name: control.symbol
        size: 14
        color: control.tint
    }
}
