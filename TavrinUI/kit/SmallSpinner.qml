import QtQuick
import QtQuick.Templates as T
import TavrinUI

// The small activity spinner of buttons, cards and the launch view: twelve
// spokes fading round a wheel, in the colour it is given.
Item {
    id: spinner

    property bool running: true
    property color tint: Theme.secondaryLabel
    // Inside a kit button: stands `gap` before the button's centred title.
    // The template type: a style's own Control is no base of its buttons.
    property T.Control button: null
    property real gap: Theme.spacingS

    // Only then: elsewhere a row or the anchors place it.
    Component.onCompleted: {
        if (button !== null)
            x = Qt.binding(() => button.leftPadding + (button.availableWidth - button.contentItem.implicitWidth) / 2
                                 - width - gap)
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

        // The spokes exist only while it spins: a stopped spinner shows nothing.
        Repeater {
            model: spinner.running ? 12 : 0
            Rectangle {
                id: spoke
                required property int index
                readonly property real wheelSize: Math.min(spinner.width, spinner.height) // qmllint disable
                x: (wheelSize - width) / 2
                width: Math.max(1.5, wheelSize * 0.1)
                height: wheelSize * 0.28
                radius: width / 2
                antialiasing: true
                color: spinner.tint // qmllint disable
                opacity: 0.2 + 0.8 * index / 11
                transform: Rotation {
                    origin.x: spoke.width / 2
                    origin.y: spoke.wheelSize / 2
                    angle: spoke.index * 30
                }
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.running && spinner.Motion.running
        }
    }
}
