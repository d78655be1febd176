import QtQuick
import QtQuick.Shapes
import TavrinUI

// Fills its bounds with the brand gradient, from the top-leading to the
// bottom-trailing corner, inside a rounded rectangle of `radius`.
Shape {
    id: root
    property real radius: 0
    readonly property real r: Math.min(radius, width / 2, height / 2)

    antialiasing: true
    ShapePath {
        strokeWidth: -1
        strokeColor: "transparent"
        fillGradient: LinearGradient {
            x1: 0; y1: 0
            x2: root.width; y2: root.height
            GradientStop { position: 0.0; color: Brand.indigo }
            GradientStop { position: 0.52; color: Brand.violet }
            GradientStop { position: 1.0; color: Brand.magenta }
        }
        startX: root.r; startY: 0
        PathLine { x: root.width - root.r; y: 0 }
        PathArc { x: root.width; y: root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.width; y: root.height - root.r }
        PathArc { x: root.width - root.r; y: root.height; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.r; y: root.height }
        PathArc { x: 0; y: root.height - root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: 0; y: root.r }
        PathArc { x: root.r; y: 0; radiusX: root.r; radiusY: root.r }
    }
}
