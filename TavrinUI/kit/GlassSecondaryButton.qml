import QtQuick
import QtQuick.Layouts
import TavrinUI

// A full-width plain button, medium weight, large, on a faint rounded backing.
KitButton {
    id: control
    prominent: false
    large: true
    fontWeight: Font.Medium
    extraVerticalPadding: 6
    Layout.fillWidth: true

    Rectangle {
        // The backing behind the whole styled button.
        z: -1
        parent: control.background
        anchors.fill: parent
        radius: Theme.buttonRadius
        color: Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.14)
    }
}
