import QtQuick
import TavrinUI

// The slowly drifting brand-colour field behind the large screens. It takes
// no clicks and stands still under reduce motion; the subtle style also stops
// while the application is not active.
//
//   MeshBackdrop { anchors.fill: parent }                 // subtle
//   MeshBackdrop { anchors.fill: parent; style: "vivid" }
Item {
    id: root
    // "subtle" (in use) or "vivid".
    property string style: "subtle"
    readonly property bool vivid: style === "vivid"

    readonly property real opacityLight: vivid ? 0.3 : 0.2
    readonly property real opacityDark: vivid ? 0.42 : 0.3
    readonly property real blur: vivid ? 0 : 40
    readonly property real period: vivid ? 18 : 25
    readonly property bool fillsBackground: vivid
    readonly property bool pausesWhenInactive: !vivid
    readonly property bool paused: MotionPreference.reduceMotion
                                   || (pausesWhenInactive && !ScenePhase.active)
    readonly property real time: clock.time
    readonly property var points: KitMotion.meshPoints(time, period)
    // Row by row from the top left; W is the window background.
    readonly property var colors: vivid
        ? [Brand.indigo, Theme.windowBackground, Brand.violet,
           Theme.windowBackground, Qt.rgba(Brand.magenta.r, Brand.magenta.g, Brand.magenta.b, 0.8), Theme.windowBackground,
           Brand.violet, Theme.windowBackground, Brand.pink]
        : [Brand.indigo, Brand.violet, Brand.magenta,
           Brand.violet, Qt.rgba(Brand.indigo.r, Brand.indigo.g, Brand.indigo.b, 0.6), Brand.pink,
           Brand.magenta, Brand.pink, Brand.indigo]

    enabled: false
    Accessible.ignored: true

    DecorativeClock {
        id: clock
        stillTime: 0
        running: !root.paused && (root.pausesWhenInactive ? root.Motion.decorative : root.Motion.running)
    }

    Rectangle {
        anchors.fill: parent
        visible: root.fillsBackground
        color: Theme.windowBackground
    }

    Item {
        id: field
        anchors.fill: parent
        opacity: Theme.dark ? root.opacityDark : root.opacityLight
        readonly property bool useShader: GraphicsInfo.api !== GraphicsInfo.Software

        ShaderEffect {
            anchors.fill: parent
            visible: field.useShader
            readonly property vector2d p0: root.points[0]
            readonly property vector2d p1: root.points[1]
            readonly property vector2d p2: root.points[2]
            readonly property vector2d p3: root.points[3]
            readonly property vector2d p4: root.points[4]
            readonly property vector2d p5: root.points[5]
            readonly property vector2d p6: root.points[6]
            readonly property vector2d p7: root.points[7]
            readonly property vector2d p8: root.points[8]
            readonly property color c0: root.colors[0]
            readonly property color c1: root.colors[1]
            readonly property color c2: root.colors[2]
            readonly property color c3: root.colors[3]
            readonly property color c4: root.colors[4]
            readonly property color c5: root.colors[5]
            readonly property color c6: root.colors[6]
            readonly property color c7: root.colors[7]
            readonly property color c8: root.colors[8]
            readonly property real pixelWidth: width
            readonly property real pixelHeight: height
            // The mesh reaches 5 x blur past every edge (at least a little, so
            // the vivid style's corners stay soft too).
            readonly property real padding: Math.max(5 * root.blur, 24)
            readonly property real softness: root.blur > 0 ? 0.09 : 0.06
            fragmentShader: "qrc:/TavrinUI/shaders/mesh.frag.qsb"
        }
        // The software renderer draws no shaders: a plain wash of the middle column.
        Rectangle {
            anchors.fill: parent
            visible: !field.useShader
            gradient: Gradient {
                GradientStop { position: 0; color: root.colors[1] }
                GradientStop { position: 0.5; color: root.colors[4] }
                GradientStop { position: 1; color: root.colors[7] }
            }
        }
    }
}
