import QtQuick
import QtQuick.Templates as T
import TavrinUI

// A hairline between groups of a kit menu.
T.MenuSeparator {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 4
    leftPadding: Theme.spacingS
    rightPadding: Theme.spacingS

    contentItem: Rectangle {
        implicitWidth: 120
        implicitHeight: 1
        color: Theme.separator
    }
}
