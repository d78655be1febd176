import QtQuick
import TavrinUI

// The 9 pt dot of a toolbar status item, coloured by a tone name ("green",
// "blue", "red", "orange", "secondary"); a pulsing dot cycles its opacity.
Rectangle {
    id: dot

    property string tone: "secondary"
    property bool pulses: false

    implicitWidth: Theme.statusDotSize
    implicitHeight: Theme.statusDotSize
    radius: width / 2
    antialiasing: true
    color: tone === "green" ? Theme.green
         : tone === "blue" ? Theme.blue
         : tone === "red" ? Theme.red
         : tone === "orange" ? Theme.orange
         : Theme.secondaryLabel

    // Ticks at a rate of its own, not at every refresh: each tick draws the
    // whole window, and the dot pulses whenever the library is read.
    Timer {
        id: pulse
        property real phase: 0
        interval: Theme.statusPulseFrameInterval
        repeat: true
        running: dot.pulses && dot.Motion.running
        onTriggered: phase = (phase + interval / Theme.statusPulseDuration) % 2
        onRunningChanged: phase = 0
    }
    // Down to the low opacity and back, eased, over two pulse durations.
    opacity: 1 - (1 - Theme.statusPulseLowOpacity) * (1 - Math.cos(Math.PI * pulse.phase)) / 2
}
