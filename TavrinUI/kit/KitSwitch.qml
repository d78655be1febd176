import QtQuick
import QtQuick.Controls

// The on/off switch: a violet track when on, a grey one that still reads on
// a grey row when off, and a white knob that slides between them. Sized by
// the control (38 × 22 unless told). A switch that shows a model's value sets
// `checkable: false` and answers `clicked`, so its binding stays.
Switch {
    id: control

    padding: 0
    spacing: 0
    implicitWidth: implicitIndicatorWidth
    implicitHeight: implicitIndicatorHeight

    indicator: Rectangle {
        implicitWidth: 38
        implicitHeight: 22
        x: control.leftPadding
        y: control.topPadding
        width: control.availableWidth
        height: control.availableHeight
        radius: height / 2
        color: control.checked ? Theme.accent
                               : Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.16)
        opacity: control.enabled ? 1 : 0.5
        Behavior on color { ColorAnimation { duration: Theme.durationFast } }

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.12)
            Behavior on x { NumberAnimation { duration: Theme.durationFast; easing.type: Easing.OutCubic } } // qmllint disable
        }
    }
    contentItem: null
    background: null
}
