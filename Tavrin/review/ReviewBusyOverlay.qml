import QtQuick
import QtQuick.Controls
import TavrinUI

// Covers the review tab while an apply or an undo runs: a dimmed layer with
// a spinner and the step text.
Item {
    id: overlay

    property string message

    visible: opacity > 0
    opacity: message !== "" ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: Theme.durationFast } }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)
    }
    // Clicks and wheel turns stop here while busy, not while fading out.
    MouseArea {
        anchors.fill: parent
        enabled: overlay.message !== ""
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    Rectangle {
        anchors.centerIn: parent
        width: panel.implicitWidth + 2 * Theme.spacingXL
        height: panel.implicitHeight + 2 * Theme.spacingXL
        radius: Theme.panelRadius
        color: Theme.regularMaterial

        Column {
            id: panel
            anchors.centerIn: parent
            spacing: Theme.spacingM

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: overlay.visible
                implicitWidth: 32
                implicitHeight: 32
            }
            Label {
                objectName: "busyMessage"
                anchors.horizontalCenter: parent.horizontalCenter
                text: overlay.message
                textFormat: Text.PlainText
                font: Theme.callout
                color: Theme.secondaryLabel
            }
        }
    }
}
