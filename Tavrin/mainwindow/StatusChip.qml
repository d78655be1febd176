import QtQuick
import QtQuick.Controls
import TavrinUI

// A capsule with a symbol and a short text ("rekordbox library found").
Control {
    id: chip

    property string systemImage
    property color tint: Theme.green
    property string text
    property string helpText

    leftPadding: Theme.spacingM
    rightPadding: Theme.spacingM
    topPadding: 6
    bottomPadding: 6
    hoverEnabled: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.description: helpText
    ToolTip.visible: hovered && helpText !== ""
    ToolTip.delay: Theme.tooltipDelay
    ToolTip.text: helpText

    background: Rectangle {
        radius: height / 2
        antialiasing: true
        color: Theme.regularMaterial
        border.width: 1
        border.color: Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.08)
    }
    contentItem: Row {
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.systemImage
            color: chip.tint
            size: Theme.iconSize
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            font: Theme.calloutMedium
            color: Theme.label
        }
    }
}
