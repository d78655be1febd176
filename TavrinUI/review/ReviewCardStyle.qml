pragma Singleton
import QtQuick
import TavrinUI

// The review cards' shared metrics and surface.
QtObject {
    readonly property real cornerRadius: 16
    readonly property real tileSize: 56
    readonly property real horizontalPadding: 16
    readonly property real iconSize: 26
    readonly property real iconSpacing: 10
    // The regular material, the same in both appearances' look.
    readonly property color surface: Theme.regularMaterial

    // Rows' text starts here, and so do the dividers between rows.
    readonly property real dividerLeadingInset: horizontalPadding + iconSize + iconSpacing
    readonly property real headerVerticalPadding: 12
    readonly property real headerSpacing: 14
    readonly property real rowVerticalPadding: 7
    // Above the first row and below the last one of an open card.
    readonly property real rowsVerticalPadding: 4
    readonly property real tileRadius: 10
    readonly property real chevronWidth: 16
    // Folding a card open or shut (ease in and out).
    readonly property int toggleDuration: 180

    // The theme colour of a row tint name of the review list.
    function tintColor(name: string): color {
        const named = { green: Theme.green, red: Theme.red, yellow: Theme.yellow, orange: Theme.orange,
                        blue: Theme.blue, purple: Theme.purple }
        return named[name] ?? Theme.secondaryLabel
    }
}
