import QtQuick
import TavrinUI

// The wizard's shared panel: content padded 14 on all sides over a rounded
// rectangle; a highlighted panel has the accent border.
Rectangle {
    id: root

    property bool highlighted: false
    default property alias content: column.data
    property alias spacing: column.spacing

    implicitHeight: column.implicitHeight + 2 * Theme.healthCardPadding
    radius: Theme.healthCardRadius
    color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g, Theme.underPageBackground.b,
                   Theme.healthCardFillOpacity)
    border.width: 1
    border.color: highlighted ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.45)
                              : Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.06)

    Column {
        id: column
        x: Theme.healthCardPadding
        y: Theme.healthCardPadding
        width: root.width - 2 * Theme.healthCardPadding
    }
}
