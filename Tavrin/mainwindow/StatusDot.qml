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

    SequentialAnimation on opacity {
        running: dot.pulses && dot.Motion.running
        loops: Animation.Infinite
        NumberAnimation { to: Theme.statusPulseLowOpacity; duration: Theme.statusPulseDuration; easing.type: Easing.InOutQuad }
        NumberAnimation { to: 1; duration: Theme.statusPulseDuration; easing.type: Easing.InOutQuad }
        onRunningChanged: if (!running) dot.opacity = 1
    }
}
