import QtQuick
import TavrinUI

// The clock of the kit's decorative motion: `time` is the seconds since
// 2001-01-01 UTC, advanced by a timer at most 30 times a second while
// `running` (so the window draws at that rate, not at every refresh); it
// stands at `stillTime` while motion is reduced. Users bind `running` to their
// item's `Motion` gate.
Timer {
    id: clock
    property real time: stillTime
    property real stillTime: 0
    property bool reduceMotion: MotionPreference.reduceMotion

    interval: Theme.decorativeFrameInterval
    repeat: true
    running: !clock.reduceMotion
    onReduceMotionChanged: clock.time = clock.reduceMotion ? clock.stillTime : KitMotion.referenceSeconds()
    Component.onCompleted: clock.time = clock.reduceMotion ? clock.stillTime : KitMotion.referenceSeconds()
    onTriggered: clock.time = KitMotion.referenceSeconds()
}
