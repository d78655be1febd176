import QtQuick
import QtQuick.Controls
import TavrinUI

// The round 56-point button of the action bar: a bold symbol in its tint on
// material, ringed in the tint. Only the circle takes clicks.
AbstractButton {
    id: button

    required property string systemImage
    required property color tint
    property string help: ""

    implicitWidth: Theme.deckActionButtonSize
    implicitHeight: Theme.deckActionButtonSize
    hoverEnabled: true
    // The deck keeps the keys: a press that took focus would be cancelled when
    // the deck takes it back, so a held button never came to offer its menu.
    focusPolicy: Qt.NoFocus
    opacity: enabled ? 1 : 0.4
    ToolTip.visible: hovered && help.length > 0
    ToolTip.delay: 600
    ToolTip.text: help
    Accessible.role: Accessible.Button

    containmentMask: QtObject {
        function contains(point: point): bool {
            const dx = point.x - button.width / 2
            const dy = point.y - button.height / 2
            return dx * dx + dy * dy <= button.width * button.width / 4
        }
    }

    background: Rectangle {
        radius: width / 2
        color: button.pressed ? Qt.lighter(Theme.regularMaterial, 1.3) : Theme.regularMaterial
        border.width: 1.5
        border.color: Qt.rgba(button.tint.r, button.tint.g, button.tint.b, 0.35)
        scale: button.pressed ? 0.94 : 1
        Behavior on scale { NumberAnimation { duration: 90 } }
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: button.systemImage
            size: Theme.deckActionSymbolSize
            color: button.tint
        }
    }
}
