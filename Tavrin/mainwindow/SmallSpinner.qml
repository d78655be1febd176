import QtQuick
import TavrinUI

// The small activity spinner of buttons, cards and the launch view: twelve
// spokes fading round a wheel, in the colour it is given.
Item {
    id: spinner

    property bool running: true
    property color tint: Theme.secondaryLabel
    // Inside a kit button: stands `gap` before the button's centred title.
    property Item button: null
    property real gap: Theme.spacingS

    // Only then: elsewhere a row or the anchors place it.
    Binding on x {
        when: spinner.button !== null
        value: spinner.button ? spinner.button.leftPadding
                                + (spinner.button.availableWidth - spinner.button.contentItem.implicitWidth) / 2
                                - spinner.width - spinner.gap
                              : 0
        restoreMode: Binding.RestoreNone
    }

    implicitWidth: Theme.smallSpinner
    implicitHeight: Theme.smallSpinner
    Accessible.role: Accessible.Animation
    Accessible.name: "In progress"

    Item {
        id: wheel
        anchors.centerIn: parent
        width: Math.min(spinner.width, spinner.height)
        height: width
        opacity: spinner.running ? 1 : 0

        Repeater {
            model: 12
            Rectangle {
                required property int index
                x: (wheel.width - width) / 2
                width: Math.max(1.5, wheel.width * 0.1)
                height: wheel.height * 0.28
                radius: width / 2
                antialiasing: true
                color: spinner.tint
                opacity: 0.2 + 0.8 * index / 11
                transform: Rotation {
                    origin.x: width / 2
                    origin.y: wheel.height / 2
                    angle: index * 30
                }
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.running && spinner.visible
        }
    }
}
