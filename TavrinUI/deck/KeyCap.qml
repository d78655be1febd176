import QtQuick
import QtQuick.Controls
import TavrinUI

// One key of the shortcut help, drawn as a small rounded cap.
Rectangle {
    id: cap
    property alias text: label.text

    implicitWidth: Math.max(22, label.implicitWidth + 12)
    implicitHeight: 22
    radius: 5
    color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                   Theme.quaternaryLabel.a * 0.7 + 0.05)
    border.color: Qt.rgba(Theme.tertiaryLabel.r, Theme.tertiaryLabel.g, Theme.tertiaryLabel.b,
                          Theme.tertiaryLabel.a * 0.5)
    border.width: 1

    Label {
        id: label
        anchors.centerIn: parent
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.label
        textFormat: Text.PlainText
    }
}
