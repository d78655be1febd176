import QtQuick
import TavrinUI

// The clock of the kit's decorative motion: `time` is the seconds since
// 2001-01-01 UTC, refreshed with the frames at most 30 times a second while
// `running`; it stands at `stillTime` while motion is reduced.
FrameAnimation {
    id: clock
    property real time: stillTime
    property real stillTime: 0
    property bool reduceMotion: MotionPreference.reduceMotion
    property real sinceTick: 0

    running: !clock.reduceMotion
    onReduceMotionChanged: clock.time = clock.reduceMotion ? clock.stillTime : KitMotion.referenceSeconds()
    Component.onCompleted: clock.time = clock.reduceMotion ? clock.stillTime : KitMotion.referenceSeconds()
    onTriggered: {
        clock.sinceTick += clock.frameTime
        if (clock.sinceTick * 1000 >= Theme.decorativeFrameInterval) {
            clock.sinceTick = 0
            clock.time = KitMotion.referenceSeconds()
        }
    }
}
