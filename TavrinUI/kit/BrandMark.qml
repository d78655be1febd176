import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as GE
import TavrinUI

// The product mark at any size: a ring with a wedge on a night-violet tile.
// Below 40 px it draws its small form (no centre dot, a larger wedge).
//   BrandMark { size: 64 }
Item {
    id: root
    property real size: 64
    readonly property bool small: BrandMarkGeometry.isSmall(root.size)
    readonly property bool showsCentreDot: !small
    // The software renderer runs no effects: the tile then shows unclipped, without shadow.
    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software
    readonly property real s: root.size / 1024
    readonly property real cornerRadius: BrandMarkGeometry.cornerRadius(root.size)
    readonly property real borderWidth: BrandMarkGeometry.borderWidth(root.size)

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    GE.DropShadow {
        anchors.fill: tile
        visible: root.effects
        source: clipped
        color: Qt.rgba(Brand.iconViolet.r, Brand.iconViolet.g, Brand.iconViolet.b, 0.3)
        radius: 0.12 * root.size
        samples: Math.min(32, Math.ceil(2 * radius + 1))
        verticalOffset: 0.06 * root.size
        transparentBorder: true
    }

    Item {
        id: tile
        width: root.size
        height: root.size
        anchors.centerIn: parent
        visible: !root.effects

        // Background.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Brand.iconNightTop }
                GradientStop { position: 1; color: Brand.iconInk }
            }
        }
        // Glow above the ring's centre.
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillGradient: RadialGradient {
                    centerX: 492 * root.s; centerY: 492 * root.s
                    focalX: centerX; focalY: centerY
                    centerRadius: 470 * root.s
                    focalRadius: 0
                    GradientStop { position: 0; color: Qt.rgba(Brand.iconViolet.r, Brand.iconViolet.g, Brand.iconViolet.b, 0.3) }
                    GradientStop { position: 1; color: Qt.rgba(Brand.iconViolet.r, Brand.iconViolet.g, Brand.iconViolet.b, 0) }
                }
                PathLine { x: root.size; y: 0 }
                PathLine { x: root.size; y: root.size }
                PathLine { x: 0; y: root.size }
                PathLine { x: 0; y: 0 }
            }
        }
        // Ring: a white stroke painted with the ring gradient.
        Item {
            id: ringBox
            anchors.fill: parent
            visible: false
            Shape {
                width: 1024
                height: 1024
                antialiasing: true
                transform: Scale { xScale: root.s; yScale: root.s }
                ShapePath {
                    strokeColor: "white"
                    strokeWidth: 132
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.MiterJoin
                    miterLimit: 10
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: 492; centerY: 512
                        radiusX: 246; radiusY: 246
                        startAngle: 39
                        sweepAngle: 282
                    }
                }
            }
        }
        GE.LinearGradient {
            anchors.fill: ringBox
            source: ringBox
            start: Qt.point(250 * root.s, 250 * root.s)
            end: Qt.point(700 * root.s, 800 * root.s)
            gradient: Gradient {
                GradientStop { position: 0; color: Brand.iconRingStart }
                GradientStop { position: 1; color: Brand.iconMagenta }
            }
        }
        // Centre dot, left out when small.
        Rectangle {
            objectName: "centreDot"
            visible: root.showsCentreDot
            width: 116 * root.s
            height: width
            radius: width / 2
            x: 492 * root.s - width / 2
            y: 512 * root.s - height / 2
            color: Brand.iconCream
            antialiasing: true
        }
        // Wedge.
        Shape {
            width: 1024
            height: 1024
            antialiasing: true
            transform: Scale { xScale: root.s; yScale: root.s }
            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillColor: Brand.iconAmber
                PathSvg { path: BrandMarkGeometry.wedgePath(root.small) }
            }
        }
        // Sheen.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.12) }
                GradientStop { position: 0.3; color: Qt.rgba(1, 1, 1, 0.03) }
                GradientStop { position: 0.48; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
    }

    // The tile clipped to its rounded square.
    Rectangle {
        id: tileShape
        anchors.fill: tile
        radius: root.cornerRadius
        antialiasing: true
        visible: false
    }
    GE.OpacityMask {
        id: clipped
        visible: false
        anchors.fill: tile
        source: tile
        maskSource: tileShape
    }

    // Inner border.
    Rectangle {
        anchors.fill: tile
        radius: root.cornerRadius
        color: "transparent"
        antialiasing: true
        border.width: root.borderWidth
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }
}
