import QtQuick
import TavrinUI

// One horizontal slice of a review card's chrome. A card is laid out as
// separate list items (header, rows, end); each draws the part of the rounded,
// outlined surface that falls inside it, so the slices read as one card.
Item {
    id: root

    // Whether this slice holds the card's top edge and its bottom edge.
    property bool topEdge: false
    property bool bottomEdge: false
    property color borderColor: Theme.quaternaryLabel
    // Drawn beneath the material (the removals card's red).
    property color tint: "transparent"
    // A divider along the top edge, inset to where the rows' text begins.
    property bool rowDivider: false
    // A divider along the bottom edge, inset on both sides (under an open header).
    property bool headerDivider: false

    readonly property real radius: ReviewCardStyle.cornerRadius
    readonly property real surfaceY: topEdge ? 0 : -radius
    readonly property real surfaceHeight: height - surfaceY + (bottomEdge ? 0 : radius)

    clip: true

    Rectangle {
        y: root.surfaceY
        width: root.width
        height: root.surfaceHeight
        radius: root.radius
        color: root.tint
        visible: root.tint.a > 0
    }
    Rectangle {
        y: root.surfaceY
        width: root.width
        height: root.surfaceHeight
        radius: root.radius
        color: Theme.regularMaterial
        border.width: 1
        border.color: root.borderColor
    }
    Rectangle {
        objectName: "rowDivider"
        visible: root.rowDivider
        x: ReviewCardStyle.dividerLeadingInset
        width: root.width - ReviewCardStyle.dividerLeadingInset - ReviewCardStyle.horizontalPadding
        height: 1
        color: Theme.separator
    }
    Rectangle {
        objectName: "headerDivider"
        visible: root.headerDivider
        y: root.height - height
        x: ReviewCardStyle.horizontalPadding
        width: root.width - 2 * ReviewCardStyle.horizontalPadding
        height: 1
        color: Theme.separator
    }
}
