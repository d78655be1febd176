import QtQuick
import TavrinUI

// The card under the health panel's finding lists and its all-good label:
// the under-page colour, a violet edge when prominent, else a faint one.
Rectangle {
    property bool prominent: false
    radius: Theme.healthCardRadius
    color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g, Theme.underPageBackground.b,
                   Theme.healthCardFillOpacity)
    border.width: 1
    border.color: prominent ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.45)
                            : Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.06)
}
