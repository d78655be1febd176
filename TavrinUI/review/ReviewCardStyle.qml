pragma Singleton
import QtQuick

// The review cards' shared metrics. Their surface is Theme.regularMaterial
// (this singleton stays free of the module's others: singletons of one module
// that read each other load in a cycle).
QtObject {
    readonly property real cornerRadius: 16
    readonly property real tileSize: 56
    readonly property real horizontalPadding: 16
    readonly property real iconSize: 26
    readonly property real iconSpacing: 10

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
}
