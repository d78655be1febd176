pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as GE
import TavrinUI

// A record in its sleeve linked to a fanned stack of track cards. The link
// follows `link`: "searching" (dim line, a light travelling along it),
// "ready" (bright glowing line) or "blocked" (grey dashes, record and cards
// dimmed). `scale` zooms the 264 x 96 drawing; the view takes the zoomed size.
//   LibraryIllustration { link: "searching"; scale: 1.3 }
Item {
    id: root
    property string link: "searching"
    property real zoom: 1
    readonly property bool searching: link === "searching"
    readonly property bool ready: link === "ready"
    readonly property bool blocked: link === "blocked"
    readonly property real lightPhase: MotionPreference.reduceMotion ? 0.5 : KitMotion.lightPhase(clock.time)
    readonly property real lightOpacity: MotionPreference.reduceMotion ? 1 : KitMotion.lightOpacity(lightPhase)
    readonly property color primary: Theme.primaryLabel
    // The software renderer runs no effects: glows and shadows are left out there.
    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: 264 * zoom
    implicitHeight: 96 * zoom
    Accessible.ignored: true

    DecorativeClock {
        id: clock
        running: root.searching && root.Motion.running
    }

    component Card: Rectangle {
        property real borderOpacity: 0.2
        property color primary
        width: 54
        height: 76
        radius: 9
        antialiasing: true
        gradient: Gradient {
            GradientStop { position: 0; color: Brand.iconNightTop }
            GradientStop { position: 1; color: Brand.iconInk }
        }
        border.width: 1.2
        border.color: Qt.rgba(primary.r, primary.g, primary.b, borderOpacity)
    }

    Item {
        id: canvas
        objectName: "illustrationCanvas"
        width: 264
        height: 96
        anchors.centerIn: parent
        scale: root.zoom

        // 1. The link.
        Item {
            x: 96
            y: 42
            width: 72
            height: 12

            Shape {
                objectName: "dashedLink"
                anchors.verticalCenter: parent.verticalCenter
                width: 72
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
                    PathLine { x: 72; y: 1 }
                }
            }

            Item {
                id: linkLine
                objectName: "linkLine"
                readonly property real lineHeight: root.ready ? 3 : 2
                anchors.verticalCenter: parent.verticalCenter
                width: 72
                height: 40
                opacity: root.blocked ? 0 : (root.ready ? 0.9 : 0.5)
                visible: opacity > 0
                Behavior on opacity { EaseInOutAnimation { duration: Theme.linkAnimationDuration } }

                // The capsule with its first glow, then the second glow over both.
                Item {
                    id: glowing
                    anchors.fill: parent
                    visible: !root.effects
                    Rectangle {
                        id: capsule
                        objectName: "linkCapsule"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 72
                        height: linkLine.lineHeight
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
                        color: Qt.rgba(Brand.iconViolet.r, Brand.iconViolet.g, Brand.iconViolet.b, root.ready ? 0.8 : 0.4)
                        radius: root.ready ? 6 : 3
                        samples: 13
                    }
                }
                GE.DropShadow {
                    anchors.fill: glowing
                    visible: root.effects
                    source: glowing
                    color: Qt.rgba(Brand.iconMagenta.r, Brand.iconMagenta.g, Brand.iconMagenta.b, root.ready ? 0.45 : 0)
                    radius: 10
                    samples: 21
                }
            }

            Item {
                objectName: "travellingLight"
                width: 6
                height: 6
                anchors.verticalCenter: parent.verticalCenter
                x: (72 - 6) * root.lightPhase
                opacity: root.searching ? root.lightOpacity : 0
                visible: opacity > 0
                Behavior on opacity {
                    enabled: !clock.running
                    EaseInOutAnimation { duration: Theme.linkAnimationDuration }
                }
                Rectangle {
                    id: light
                    anchors.fill: parent
                    radius: 3
                    color: Brand.iconAmber
                    visible: !root.effects
                }
                GE.DropShadow {
                    anchors.fill: light
                    visible: root.effects
                    source: light
                    transparentBorder: true
                    color: Qt.rgba(Brand.iconAmber.r, Brand.iconAmber.g, Brand.iconAmber.b, 0.9)
                    radius: 5
                    samples: 11
                }
            }
        }

        // 2. The sleeve with its record.
        Item {
            id: sleeve
            x: 6
            y: 8
            width: 80
            height: 80
            visible: !root.effects

            Rectangle {
                anchors.fill: parent
                radius: 18
                antialiasing: true
                gradient: Gradient {
                    GradientStop { position: 0; color: Brand.iconNightTop }
                    GradientStop { position: 1; color: Brand.iconInk }
                }
            }
            Shape {
                objectName: "sleeveGlow"
                anchors.fill: parent
                opacity: root.blocked ? 0.1 / 0.38 : 1
                Behavior on opacity { EaseInOutAnimation { duration: Theme.linkAnimationDuration } }
                ShapePath {
                    strokeWidth: -1
                    strokeColor: "transparent"
                    fillGradient: RadialGradient {
                        centerX: 40; centerY: 40
                        focalX: 40; focalY: 40
                        centerRadius: 46
                        focalRadius: 0
                        GradientStop { position: 0; color: Qt.rgba(Brand.iconViolet.r, Brand.iconViolet.g, Brand.iconViolet.b, 0.38) }
                        GradientStop { position: 1; color: Qt.rgba(Brand.iconViolet.r, Brand.iconViolet.g, Brand.iconViolet.b, 0) }
                    }
                    PathSvg { path: "M 18 0 L 62 0 A 18 18 0 0 1 80 18 L 80 62 A 18 18 0 0 1 62 80 L 18 80 A 18 18 0 0 1 0 62 L 0 18 A 18 18 0 0 1 18 0 Z" }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 18
                color: "transparent"
                antialiasing: true
                border.width: 1.5
                border.color: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 0.22)
            }

            Item {
                id: record
                objectName: "record"
                width: 58
                height: 58
                anchors.centerIn: parent
                opacity: root.blocked ? 0.6 : 1
                Behavior on opacity { EaseInOutAnimation { duration: Theme.linkAnimationDuration } }

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Qt.rgba(0, 0, 0, 0.85)
                    antialiasing: true
                }
                Repeater {
                    model: [50, 42, 34]
                    delegate: Rectangle {
                        required property real modelData
                        anchors.centerIn: record
                        width: modelData + 0.8
                        height: width
                        radius: width / 2
                        color: "transparent"
                        antialiasing: true
                        border.width: 0.8
                        border.color: Qt.rgba(1, 1, 1, 0.1)
                    }
                }
                Shape {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    antialiasing: true
                    ShapePath {
                        strokeWidth: -1
                        strokeColor: "transparent"
                        fillGradient: LinearGradient {
                            x1: 0; y1: 0; x2: 20; y2: 20
                            GradientStop { position: 0; color: Brand.iconRingStart }
                            GradientStop { position: 1; color: Brand.iconMagenta }
                        }
                        startX: 20; startY: 10
                        PathAngleArc { centerX: 10; centerY: 10; radiusX: 10; radiusY: 10; startAngle: 0; sweepAngle: 360 }
                    }
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 5
                    height: 5
                    radius: 2.5
                    color: Brand.iconCream
                    antialiasing: true
                }
                Shape {
                    anchors.fill: parent
                    antialiasing: true
                    ShapePath {
                        strokeColor: Qt.rgba(1, 1, 1, 0.22)
                        strokeWidth: 1.5
                        capStyle: ShapePath.RoundCap
                        fillColor: "transparent"
                        PathAngleArc { centerX: 29; centerY: 29; radiusX: 23; radiusY: 23; startAngle: 198; sweepAngle: 61.2 }
                    }
                }
            }
        }
        GE.DropShadow {
            anchors.fill: sleeve
            visible: root.effects
            source: sleeve
            transparentBorder: true
            color: Qt.rgba(Brand.iconViolet.r, Brand.iconViolet.g, Brand.iconViolet.b, 0.25)
            radius: 10
            samples: 21
            verticalOffset: 4
        }

        // 3. The card stack.
        Item {
            objectName: "cardStack"
            x: 189
            y: 10
            width: 54
            height: 76
            opacity: root.blocked ? 0.6 : 1
            Behavior on opacity { EaseInOutAnimation { duration: Theme.linkAnimationDuration } }

            Card {
                primary: root.primary
                rotation: -11
                transform: Translate { x: -9; y: 2 }
            }
            Card {
                primary: root.primary
                rotation: 7
                transform: Translate { x: 7; y: 1 }
            }
            Item {
                id: frontCard
                width: 54
                height: 76
                layer.enabled: root.effects
                layer.effect: GE.DropShadow {
                    transparentBorder: true
                    color: Qt.rgba(0, 0, 0, 0.25)
                    radius: 6
                    samples: 13
                    verticalOffset: 3
                }
                Card {
                    primary: root.primary
                    borderOpacity: 0.28
                    border.width: 1.5
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 5
                    Item {
                        width: 40
                        height: 40
                        Shape {
                            anchors.fill: parent
                            antialiasing: true
                            ShapePath {
                                strokeWidth: -1
                                strokeColor: "transparent"
                                fillGradient: LinearGradient {
                                    x1: 0; y1: 0; x2: 40; y2: 40
                                    GradientStop { position: 0; color: Brand.iconRingStart }
                                    GradientStop { position: 1; color: Brand.iconMagenta }
                                }
                                PathSvg { path: "M 5 0 L 35 0 A 5 5 0 0 1 40 5 L 40 35 A 5 5 0 0 1 35 40 L 5 40 A 5 5 0 0 1 0 35 L 0 5 A 5 5 0 0 1 5 0 Z" }
                            }
                        }
                        Rectangle {
                            width: 6
                            height: 6
                            radius: 3
                            x: 40 - 4 - 6
                            y: 40 - 4 - 6
                            color: Brand.iconAmber
                            antialiasing: true
                        }
                    }
                    Row {
                        id: bars
                        height: 12
                        spacing: 2
                        anchors.horizontalCenter: parent.horizontalCenter
                        Repeater {
                            model: [4, 8, 12, 7, 10, 5, 9, 4, 6]
                            // Anchored to the row by its id: while the view is torn
                            // down a bar may outlive its place in the row.
                            delegate: Rectangle {
                                required property real modelData
                                anchors.verticalCenter: bars.verticalCenter
                                width: 2
                                height: modelData
                                radius: 1
                                color: Qt.rgba(Brand.iconTeal.r, Brand.iconTeal.g, Brand.iconTeal.b, 0.9)
                            }
                        }
                    }
                }
            }
        }
    }
}
