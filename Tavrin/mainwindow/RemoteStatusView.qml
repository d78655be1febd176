import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The toolbar's remote item: a dot and "Remote"; a click opens the settings
// at their "iPhone & iPad" tab.
ToolbarPill {
    id: pill
    objectName: "remoteStatusView"

    required property RemoteStatusModel remote
    signal openSettingsRequested()

    // The devices sentence is made when the tooltip opens.
    helpText: hovered ? remote.tooltip() : ""
    Accessible.name: remote.title
    onClicked: {
        remote.requestSettingsTab()
        pill.openSettingsRequested()
    }

    contentItem: Row {
        spacing: Theme.statusItemSpacing
        StatusDot {
            anchors.verticalCenter: parent.verticalCenter
            tone: pill.remote.dotTone
            pulses: pill.remote.dotPulses
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: MainWindowCopy.remote
            font: Theme.body
            color: Theme.label
        }
    }
}
