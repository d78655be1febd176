import QtQuick
import TavrinUI

// The panel behind a toolbar popover.
Rectangle {
    radius: Theme.panelRadius
    color: Theme.popoverBackground
    border.width: 1
    border.color: Theme.separator
    antialiasing: true
}
