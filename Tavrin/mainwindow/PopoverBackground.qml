import QtQuick
import QtQuick.Shapes
import TavrinUI

// The panel behind a popover: the kit's material, and an arrow on the edge
// that faces its control when `arrowEdge` names one (Qt.TopEdge or
// Qt.BottomEdge), `arrowX` from the panel's left. A popover that opens over
// text of its own window is `opaque`, so that text does not show through.
Item {
    id: root

    property int arrowEdge: -1
    property real arrowX: width / 2
    property bool opaque: false
    readonly property real arrowSize: Theme.popoverArrowSize

    MaterialSurface {
        anchors.fill: parent
        visible: !root.opaque
        tint: Theme.regularMaterial
    }
    Rectangle {
        anchors.fill: parent
        visible: root.opaque
        radius: Theme.panelRadius
        color: Theme.popoverBackground
        border.width: 1
        border.color: Theme.separator
    }

    Shape {
        id: arrow
        objectName: "popoverArrow"
        visible: root.arrowEdge === Qt.TopEdge || root.arrowEdge === Qt.BottomEdge
        readonly property bool down: root.arrowEdge === Qt.BottomEdge
        x: root.arrowX - root.arrowSize
        y: down ? root.height - 1 : -root.arrowSize + 1
        width: 2 * root.arrowSize
        height: root.arrowSize
        ShapePath {
            fillColor: Theme.popoverBackground
            strokeColor: Theme.separator
            strokeWidth: 1
            startX: 0
            startY: arrow.down ? 0 : root.arrowSize
            PathLine { x: root.arrowSize; y: arrow.down ? root.arrowSize : 0 }
            PathLine { x: 2 * root.arrowSize; y: arrow.down ? 0 : root.arrowSize }
        }
    }
}
