import QtQuick
import TavrinUI

// A footer button of the assistant. In the one-row footer it keeps its
// label's width (at least `minWidth`); stacked, it takes the width it is
// given and its label shrinks down to 85 % before it is cut.
KitButton {
    id: control

    property real minWidth: Theme.wizardFooterButtonMinWidth
    property bool stacked: false
    // The width at full label size, whatever the arrangement.
    readonly property real fullWidth: Math.max(minWidth, Math.ceil(metrics.advanceWidth) + leftPadding + rightPadding)
    readonly property real labelScale: stacked && metrics.advanceWidth > 0
                                       ? Math.max(0.85, Math.min(1, (width - leftPadding - rightPadding)
                                                                    / Math.ceil(metrics.advanceWidth)))
                                       : 1

    large: true
    font.pixelSize: Theme.bodySize * labelScale

    TextMetrics {
        id: metrics
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        font.weight: control.fontWeight
        text: control.text
    }
}
