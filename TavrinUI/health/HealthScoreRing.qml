import QtQuick
import QtQuick.Shapes
import TavrinUI

// The total health score as a ring: a faint track, the brand-gradient arc
// from the top clockwise to the score's share, and the score itself (not
// clamped) over "of 100". One accessible element; no animation of its own.
Item {
    id: root

    required property int score
    property real lineWidth: Theme.healthRingLineWidth

    // The arc's share of the circle, 0 to 1.
    readonly property real fraction: Math.max(0, Math.min(100, score)) / 100
    readonly property real centerRadius: Math.max(0, Math.min(width, height) / 2 - lineWidth / 2)

    implicitWidth: Theme.healthRingSize
    implicitHeight: Theme.healthRingSize

    Accessible.role: Accessible.StaticText
    Accessible.name: LibraryHealthCopy.ringAccessibleName(score)

    Shape {
        id: track
        objectName: "ringTrack"
        anchors.fill: parent
        antialiasing: true
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.1)
            strokeWidth: root.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: root.centerRadius
                radiusY: root.centerRadius
                startAngle: -90
                sweepAngle: 360
            }
        }
    }

    // The arc is filled, not stroked, so that it takes the gradient: an
    // annular sector between the outer and inner edge with round ends.
    Shape {
        id: arc
        objectName: "scoreArc"
        readonly property real sweep: root.fraction * 360
        readonly property real outer: root.centerRadius + root.lineWidth / 2
        readonly property real inner: Math.max(0, root.centerRadius - root.lineWidth / 2)
        readonly property real cx: root.width / 2
        readonly property real cy: root.height / 2
        readonly property real endAngle: (-90 + sweep) * Math.PI / 180
        anchors.fill: parent
        visible: sweep > 0
        antialiasing: true
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillRule: ShapePath.WindingFill
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: root.width; y2: root.height
                GradientStop { position: 0.0; color: Brand.indigo }
                GradientStop { position: 0.52; color: Brand.violet }
                GradientStop { position: 1.0; color: Brand.magenta }
            }
            PathAngleArc {
                centerX: arc.cx; centerY: arc.cy
                radiusX: arc.outer; radiusY: arc.outer
                startAngle: -90; sweepAngle: arc.sweep
            }
            PathAngleArc {
                // The round end where the arc stops.
                moveToStart: false
                centerX: arc.cx + root.centerRadius * Math.cos(arc.endAngle)
                centerY: arc.cy + root.centerRadius * Math.sin(arc.endAngle)
                radiusX: root.lineWidth / 2; radiusY: root.lineWidth / 2
                startAngle: -90 + arc.sweep; sweepAngle: 180
            }
            PathAngleArc {
                moveToStart: false
                centerX: arc.cx; centerY: arc.cy
                radiusX: arc.inner; radiusY: arc.inner
                startAngle: -90 + arc.sweep; sweepAngle: -arc.sweep
            }
            PathAngleArc {
                // The round start at the top.
                moveToStart: false
                centerX: arc.cx; centerY: arc.cy - root.centerRadius
                radiusX: root.lineWidth / 2; radiusY: root.lineWidth / 2
                startAngle: 90; sweepAngle: 180
            }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: Theme.healthRingLineSpacing
        Text {
            objectName: "ringScore"
            anchors.horizontalCenter: parent.horizontalCenter
            text: String(root.score)
            textFormat: Text.PlainText
            font.family: Theme.digitsFamily
            font.pixelSize: Theme.healthRingScoreSize
            font.weight: Font.Bold
            color: Theme.label
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: LibraryHealthCopy.ofHundred
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.secondaryLabel
        }
    }
}
