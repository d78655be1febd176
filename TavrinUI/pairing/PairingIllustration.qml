import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as GE
import TavrinUI

// A Mac on the left, an iPhone or iPad on the right, and the link between
// them: grey dashes while `link` is "blocked", a faint bar with a dot
// travelling from the device to the Mac while "searching", a bright glowing
// bar once "ready". `zoom` scales the 250 x 92 drawing; the view takes the
// scaled size. Decorative: hidden from accessibility.
//   PairingIllustration { link: "searching"; zoom: 1.5; tablet: true }
Item {
    id: root
    property string link: "searching"
    property real zoom: 1
    property bool tablet: false
    readonly property bool searching: link === "searching"
    readonly property bool ready: link === "ready"
    readonly property bool blocked: link === "blocked"
    readonly property bool reduceMotion: MotionPreference.reduceMotion
    readonly property real deviceX: PairingMotion.deviceX(tablet)
    readonly property real linkWidth: PairingMotion.linkWidth(tablet)
    readonly property real dotProgress: PairingMotion.progress(clock.time, reduceMotion)
    readonly property real dotOpacity: PairingMotion.opacity(dotProgress, reduceMotion)
    readonly property color primary: Theme.primaryLabel
    // The software renderer runs no effects: glows and shadows are left out there.
    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: 250 * zoom
    implicitHeight: 92 * zoom
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true

    DecorativeClock {
        id: clock
        stillTime: 0
        running: root.searching && root.Motion.running
    }

    component Panel: Rectangle {
        property color primary
        radius: 9
        antialiasing: true
        gradient: Gradient {
            GradientStop { position: 0; color: Brand.iconNightTop }
            GradientStop { position: 1; color: Brand.iconInk }
        }
        border.width: 1.5
        border.color: Qt.rgba(primary.r, primary.g, primary.b, 0.28)
    }

    Item {
        id: canvas
        objectName: "pairingCanvas"
        width: 250
        height: 92
        anchors.centerIn: parent
        scale: root.zoom

        // 1. The link.
        Item {
            objectName: "link"
            x: 130
            y: 37
            width: root.linkWidth
            height: 12

            Shape {
                objectName: "dashedLink"
                anchors.verticalCenter: parent.verticalCenter
                width: root.linkWidth
                height: 2
                opacity: root.blocked ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { EaseInOutAnimation { duration: Theme.linkAnimationDuration } }
                ShapePath {
                    strokeColor: Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g, Theme.secondaryLabel.b, 0.55)
                    strokeWidth: 2
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [1, 3]
                    capStyle: ShapePath.RoundCap
                    fillColor: "transparent"
                    startX: 0; startY: 1
                    PathLine { x: root.linkWidth; y: 1 }
                }
            }

            Item {
                id: bar
                objectName: "linkBar"
                readonly property real barHeight: root.ready ? 3 : 2
                anchors.verticalCenter: parent.verticalCenter
                width: root.linkWidth
                height: 40
                opacity: root.blocked ? 0 : (root.ready ? 1 : 0.45)
                visible: opacity > 0
                Behavior on opacity { EaseInOutAnimation { duration: Theme.linkAnimationDuration } }

                Item {
                    id: glowing
                    anchors.fill: parent
                    Rectangle {
                        id: capsule
                        objectName: "linkCapsule"
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.linkWidth
                        height: bar.barHeight
                        radius: height / 2
                        visible: !root.effects
                        Behavior on height { EaseInOutAnimation { duration: Theme.linkAnimationDuration } }
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: Brand.iconViolet }
                            GradientStop { position: 0.5; color: Brand.iconMagenta }
                            GradientStop { position: 1; color: Brand.iconTeal }
                        }
                    }
                    GE.DropShadow {
                        anchors.fill: capsule
                        visible: root.effects
                        source: capsule
                        transparentBorder: true
                        color: Qt.rgba(Brand.iconViolet.r, Brand.iconViolet.g, Brand.iconViolet.b, root.ready ? 0.9 : 0.4)
                        radius: root.ready ? 6 : 3
                        samples: 13
                        Behavior on radius { EaseInOutAnimation { duration: Theme.linkAnimationDuration } }
                    }
                }
                GE.DropShadow {
                    anchors.fill: glowing
                    visible: root.effects
                    source: glowing
                    color: Qt.rgba(Brand.iconMagenta.r, Brand.iconMagenta.g, Brand.iconMagenta.b, root.ready ? 0.5 : 0)
                    radius: 10
                    samples: 21
                }
            }

            Item {
                objectName: "travellingDot"
                width: 6
                height: 6
                anchors.verticalCenter: parent.verticalCenter
                x: PairingMotion.offset(root.linkWidth, root.dotProgress)
                opacity: root.searching ? root.dotOpacity : 0
                visible: root.searching
                Rectangle {
                    id: dot
                    anchors.fill: parent
                    radius: 3
                    color: Brand.iconAmber
                    antialiasing: true
                    visible: !root.effects
                }
                GE.DropShadow {
                    anchors.fill: dot
                    visible: root.effects
                    source: dot
                    transparentBorder: true
                    color: Qt.rgba(Brand.iconAmber.r, Brand.iconAmber.g, Brand.iconAmber.b, 0.9)
                    radius: 5
                    samples: 11
                }
            }
        }

        // 2. The Mac: screen and base.
        Item {
            objectName: "macScreen"
            x: 14
            y: 6
            width: 108
            height: 70

            Panel {
                anchors.fill: parent
                primary: root.primary
            }
            Shape {
                objectName: "macGlow"
                anchors.fill: parent
                opacity: root.blocked ? 0.1 / 0.35 : 1
                Behavior on opacity { EaseInOutAnimation { duration: Theme.linkAnimationDuration } }
                ShapePath {
                    strokeWidth: -1
                    strokeColor: "transparent"
                    fillGradient: RadialGradient {
                        centerX: 54; centerY: 35
                        focalX: 54; focalY: 35
                        centerRadius: 50
                        focalRadius: 0
                        GradientStop { position: 0; color: Qt.rgba(Brand.iconViolet.r, Brand.iconViolet.g, Brand.iconViolet.b, 0.35) }
                        GradientStop { position: 1; color: Qt.rgba(Brand.iconViolet.r, Brand.iconViolet.g, Brand.iconViolet.b, 0) }
                    }
                    PathSvg { path: "M 9 0 L 99 0 A 9 9 0 0 1 108 9 L 108 61 A 9 9 0 0 1 99 70 L 9 70 A 9 9 0 0 1 0 61 L 0 9 A 9 9 0 0 1 9 0 Z" }
                }
            }
            BrandMark {
                size: 30
                anchors.centerIn: parent
                layer.enabled: root.effects
                layer.effect: GE.DropShadow {
                    transparentBorder: true
                    color: Qt.rgba(0, 0, 0, 0.33)
                    radius: 0
                    samples: 1
                }
            }
        }
        Item {
            objectName: "macBase"
            x: 4
            y: 77
            width: 128
            height: 7
            Shape {
                anchors.fill: parent
                antialiasing: true
                ShapePath {
                    strokeWidth: -1
                    strokeColor: "transparent"
                    fillColor: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 0.3)
                    PathSvg { path: "M 1.5 0 L 126.5 0 A 1.5 1.5 0 0 1 128 1.5 L 128 2 A 5 5 0 0 1 123 7 L 5 7 A 5 5 0 0 1 0 2 L 0 1.5 A 1.5 1.5 0 0 1 1.5 0 Z" }
                }
            }
            Rectangle {
                x: (128 - 22) / 2
                y: -1.25
                width: 22
                height: 2.5
                radius: 1.25
                color: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 0.25)
            }
        }

        // 3. The device.
        Item {
            objectName: "device"
            x: root.deviceX
            y: 8
            width: PairingMotion.deviceWidth(root.tablet)
            height: 76

            Panel {
                anchors.fill: parent
                primary: root.primary
            }
            Rectangle {
                objectName: "camera"
                anchors.horizontalCenter: parent.horizontalCenter
                y: root.tablet ? 4 - 1.5 : 5 - 1.75
                width: root.tablet ? 3 : 11
                height: root.tablet ? 3 : 3.5
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.9)
                antialiasing: true
            }
            Column {
                objectName: "deviceContent"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 2
                spacing: 3
                opacity: root.blocked ? 0.55 : 1
                Behavior on opacity { EaseInOutAnimation { duration: Theme.linkAnimationDuration } }
                Item {
                    width: 26
                    height: 26
                    anchors.horizontalCenter: parent.horizontalCenter
                    Shape {
                        anchors.fill: parent
                        antialiasing: true
                        ShapePath {
                            strokeWidth: -1
                            strokeColor: "transparent"
                            fillGradient: LinearGradient {
                                x1: 0; y1: 0; x2: 26; y2: 26
                                GradientStop { position: 0; color: Brand.iconRingStart }
                                GradientStop { position: 1; color: Brand.iconMagenta }
                            }
                            PathSvg { path: "M 4 0 L 22 0 A 4 4 0 0 1 26 4 L 26 22 A 4 4 0 0 1 22 26 L 4 26 A 4 4 0 0 1 0 22 L 0 4 A 4 4 0 0 1 4 0 Z" }
                        }
                    }
                    Rectangle {
                        x: 26 - 3 - 5
                        y: 26 - 3 - 5
                        width: 5
                        height: 5
                        radius: 2.5
                        color: Brand.iconAmber
                        antialiasing: true
                    }
                }
                Row {
                    height: 9
                    spacing: 1.5
                    anchors.horizontalCenter: parent.horizontalCenter
                    Repeater {
                        model: [3, 6, 9, 5, 8, 4, 7, 3]
                        delegate: Rectangle {
                            required property real modelData
                            anchors.verticalCenter: parent.verticalCenter
                            width: 1.5
                            height: modelData
                            radius: 0.75
                            color: Qt.rgba(Brand.iconTeal.r, Brand.iconTeal.g, Brand.iconTeal.b, 0.9)
                        }
                    }
                }
            }
        }
    }
}
