import QtQuick
import TavrinUI

// Three thin circles growing out of the centre and fading, a third of a 2.4 s
// cycle apart; still (at t = 0.35) while motion is reduced.
//   PulseRings { diameter: 120; color: Brand.violet }
Item {
    id: root
    property real diameter: 100
    property color color: Brand.violet
    readonly property real time: clock.time

    implicitWidth: diameter
    implicitHeight: diameter
    width: diameter
    height: diameter
    Accessible.ignored: true

    DecorativeClock {
        id: clock
        stillTime: 0.35
        running: root.Motion.running
    }

    component Ring: Rectangle {
        id: ring
        property int index
        property real time
        property real diameter
        property color tint
        readonly property real phase: KitMotion.pulsePhase(ring.time, ring.index)
        anchors.centerIn: parent
        // The stroke straddles the circle, as a path stroke does.
        width: ring.diameter * KitMotion.pulseScale(ring.phase) + ring.border.width
        height: width
        radius: width / 2
        color: "transparent"
        antialiasing: true
        border.width: 1.5
        border.color: Qt.rgba(ring.tint.r, ring.tint.g, ring.tint.b, ring.tint.a * KitMotion.pulseOpacity(ring.phase))
    }

    // Ring 2 over ring 1 over ring 0.
    Ring { index: 0; time: root.time; diameter: root.diameter; tint: root.color }
    Ring { index: 1; time: root.time; diameter: root.diameter; tint: root.color }
    Ring { index: 2; time: root.time; diameter: root.diameter; tint: root.color }
}
