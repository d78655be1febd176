import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// "Remote Access (Internet)": registered, the relay's status with its repairs
// and the way out; not registered, the way in. The relay's last failure
// shows under either face.
// ("qmllint disable" marks lines with button box roles this qmllint lacks.)
SettingsSection {
    id: root
    objectName: "remoteAccessSection"
    title: SettingsCopy.remoteAccess

    required property var model
    readonly property var relay: model.relay
    readonly property var server: model.companionServer
    readonly property bool working: !!relay && relay.isWorking
    readonly property string status: relay ? relay.statusName : "inactive"
    readonly property bool statusBusy: status === "checking" || status === "connecting"
    property bool showDeactivateConfirm: false

    // Registered face.
    ColumnLayout {
        objectName: "registeredFace"
        visible: root.model.hasRelayID
        Layout.fillWidth: true
        spacing: Theme.spacingS
        // Each showing of the face checks the tunnel.
        onVisibleChanged: if (visible) root.model.checkRemoteAccess()
        Component.onCompleted: if (visible) root.model.checkRemoteAccess()

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text { text: SettingsCopy.tavrinServer; font: Theme.body; color: Theme.label; Layout.alignment: Qt.AlignTop }
            Item { Layout.fillWidth: true }
            SmallSpinner {
                visible: root.statusBusy
                running: visible
            }
            Rectangle {
                objectName: "relayDot"
                visible: !root.statusBusy
                width: 9; height: 9; radius: 4.5
                readonly property string tone: root.model.relayDotTone(root.status)
                color: tone === "orange" ? Theme.orange : tone === "red" ? Theme.red
                     : tone === "green" ? Theme.green : Theme.gray
            }
            Text {
                objectName: "relayStatusText"
                Layout.maximumWidth: 360
                text: root.model.relayStatusText(root.status, root.relay ? root.relay.statusMessage : "")
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.secondaryLabel
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Button {
                objectName: "relayCheck"
                text: SettingsCopy.check
                enabled: !root.statusBusy && !root.working
                onClicked: root.model.checkRemoteAccess()
            }
        }
        Button {
            objectName: "restartTunnel"
            visible: root.status === "tunnelDown" || root.status === "failed"
            text: SettingsCopy.restartTunnel
            enabled: !root.working
            onClicked: root.model.restartTunnel()
        }
        RowLayout {
            objectName: "ingressWarning"
            visible: !!root.server && !root.server.relayIngressRunning
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: SettingsCopy.notReceivingTitle + ". " + ingressText.text
            Icon { Layout.alignment: Qt.AlignTop; name: "exclamationmark.triangle.fill"; color: Theme.orange; size: Theme.title2Size }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Text { text: SettingsCopy.notReceivingTitle; font: Theme.headline; color: Theme.label }
                Text {
                    id: ingressText
                    objectName: "ingressText"
                    Layout.fillWidth: true
                    text: root.server && root.server.isRunning
                          ? SettingsCopy.notReceivingText
                          : SettingsCopy.companionServerStopped
                    font: Theme.callout
                    color: Theme.secondaryLabel
                    wrapMode: Text.Wrap
                }
                Button {
                    objectName: "restartCompanionServer"
                    visible: !!root.server && root.server.isRunning
                    text: SettingsCopy.restartCompanionServer
                    onClicked: root.model.restartCompanionServer()
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: PlatformTerms.localized(RemoteAccessCopy.explanation)
            font: Theme.callout
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "turnOffRemoteAccess"
            text: SettingsCopy.turnOffRemoteAccessEllipsis
            enabled: !root.working
            onClicked: root.showDeactivateConfirm = true
        }
    }

    // Not-registered face.
    ColumnLayout {
        objectName: "unregisteredFace"
        visible: !root.model.hasRelayID
        Layout.fillWidth: true
        spacing: Theme.spacingS
        Text {
            Layout.fillWidth: true
            text: RemoteAccessCopy.turnOnExplanation
            font: Theme.callout
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
        }
        RowLayout {
            spacing: 10
            KitButton {
                objectName: "turnOnRemoteAccess"
                prominent: true
                text: SettingsCopy.turnOnRemoteAccess
                enabled: !root.working
                onClicked: root.model.turnOnRemoteAccess()
            }
            SmallSpinner {
                visible: root.working
                running: visible
            }
            Text {
                objectName: "registering"
                visible: root.working
                text: SettingsCopy.registering
                font: Theme.callout
                color: Theme.secondaryLabel
            }
        }
    }

    RowLayout {
        objectName: "relayError"
        visible: !!root.relay && root.relay.lastError !== ""
        Layout.fillWidth: true
        spacing: 6
        Icon { Layout.alignment: Qt.AlignTop; name: "exclamationmark.triangle.fill"; color: Theme.orange; size: Theme.calloutSize + 2 }
        Text {
            Layout.fillWidth: true
            text: root.relay ? root.relay.lastError : ""
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.orange
            wrapMode: Text.Wrap
        }
    }

    Dialog {
        id: deactivateConfirm
        objectName: "relayDeactivateConfirm"
        modal: true
        visible: root.showDeactivateConfirm
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380
        title: SettingsCopy.turnOffRemoteAccessQuestion
        onClosed: root.showDeactivateConfirm = false
        contentItem: Text {
            text: PlatformTerms.localized(SettingsCopy.turnOffRemoteAccessMessage)
            wrapMode: Text.Wrap
            font: Theme.callout
            color: Theme.label
        }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmTurnOff"
                text: SettingsCopy.turnOff
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole // qmllint disable
                onClicked: {
                    root.model.turnOffRemoteAccess()
                    deactivateConfirm.close()
                }
            }
            Button {
                objectName: "cancelTurnOff"
                text: AppCopy.cancel
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable
                onClicked: deactivateConfirm.close()
            }
        }
    }
}
