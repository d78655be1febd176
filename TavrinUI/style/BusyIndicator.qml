import QtQuick
import QtQuick.Templates as T
import TavrinUI

// The kit's spinner wherever a view asks for a busy indicator.
T.BusyIndicator {
    id: control

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 0

    contentItem: SmallSpinner {
        running: control.running
        opacity: control.running ? 1 : 0
    }
}
