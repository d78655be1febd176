import QtQuick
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

    // A square on its corner, the half past the edge showing: two sides
    // drawn, its fill over the panel's edge beneath.
    Item {
        id: arrow
        objectName: "popoverArrow"
        visible: root.arrowEdge === Qt.TopEdge || root.arrowEdge === Qt.BottomEdge
        readonly property bool down: root.arrowEdge === Qt.BottomEdge
        x: root.arrowX - root.arrowSize
        y: down ? root.height - 1 : -root.arrowSize + 1
        width: 2 * root.arrowSize
        height: root.arrowSize
        clip: true
        Rectangle {
            width: root.arrowSize * Math.SQRT2
            height: width
            x: (arrow.width - width) / 2
            y: arrow.down ? -height / 2 : arrow.height - height / 2
            rotation: 45
            antialiasing: true
            color: Theme.popoverBackground
            border.width: 1
            border.color: Theme.separator
        }
    }
}
