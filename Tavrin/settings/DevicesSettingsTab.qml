import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The "iPhone & iPad" tab's companion section: the server switch and status,
// the static PIN with "New PIN" and "Reset Pairings…", and what the app does.
// ("qmllint disable" marks lines with button box roles this qmllint lacks.)
ScrollView {
    id: root
    objectName: "devicesTab"

    required property var appState
    required property var model
    readonly property var settings: appState.settings
    readonly property var server: model.companionServer
    property bool showResetPairingsConfirm: false
    signal qrPairingRequested()
    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacingL

        SettingsSection {
            title: SettingsCopy.companionApp
            SettingsToggle {
                objectName: "companionServerEnabled"
                text: SettingsCopy.enableCompanionServer
                checked: root.settings.companionServerEnabled
                onToggled: on => root.model.setCompanionServerEnabled(on)
            }
            RowLayout {
                Layout.fillWidth: true
                Text { text: SettingsCopy.status; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
                Rectangle {
                    width: 8; height: 8; radius: 4
                    color: root.server && root.server.isRunning ? Theme.green : Theme.secondaryLabel
                }
                Text {
                    objectName: "companionStatus"
                    text: root.model.companionStatusLine(!!root.server && root.server.isRunning, root.server ? root.server.port : 0,
                                                         root.model.pairedDeviceCount)
                    font: Theme.body
                    color: text === "Stopped" ? Theme.secondaryLabel : Theme.label
                }
            }
            RowLayout {
                visible: !!root.server && root.server.lastError !== ""
                Icon { name: "xmark.octagon.fill"; color: Theme.red; size: Theme.calloutSize + 2 }
                Text { objectName: "companionError"; text: root.server ? root.server.lastError : ""; textFormat: Text.PlainText; font: Theme.callout; color: Theme.red; Layout.fillWidth: true; wrapMode: Text.Wrap }
            }
            Text {
                objectName: "lockoutLine"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.server ? root.model.lockoutLine(root.server.pairLockoutUntil) : ""
                font: Theme.callout
                color: Theme.orange
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Text { text: SettingsCopy.pairingPIN; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
                TextEdit {
                    objectName: "pairingPIN"
                    readOnly: true
                    selectByMouse: true
                    text: root.model.companionPIN
                    textFormat: TextEdit.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 28
                    font.weight: Font.DemiBold
                    font.letterSpacing: 4
                    color: Theme.label
                }
                RowButton {
                    objectName: "newPIN"
                    text: SettingsCopy.newPIN
                    onClicked: root.server.regeneratePIN()
                }
                RowButton {
                    objectName: "resetPairings"
                    text: SettingsCopy.resetPairings
                    role: "destructive"
                    enabled: root.model.pairedDeviceCount > 0
                    onClicked: root.showResetPairingsConfirm = true
                }
            }
            Button {
                objectName: "pairWithQRCode"
                text: AppCopy.pairWithQRCode
                contentItem: RowLayout {
                    spacing: 6
                    Icon { name: "qrcode"; size: Theme.bodySize; color: parent.parent.enabled ? Theme.label : Theme.tertiaryLabel }
                    Text {
                        text: AppCopy.pairWithQRCode
                        font: Theme.body
                        color: parent.parent.enabled ? Theme.label : Theme.tertiaryLabel
                    }
                }
                enabled: !!root.server && root.server.isRunning
                ToolTip.visible: hovered
                ToolTip.delay: Theme.tooltipDelay
                ToolTip.text: SettingsCopy.pairWithQRCodeHint
                onClicked: root.qrPairingRequested()
            }
            SettingsCaption {
                font: Theme.callout
                text: SettingsCopy.staticPINNote
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 12
                Icon { Layout.alignment: Qt.AlignTop; name: "iphone.radiowaves.left.and.right"; color: Theme.blue; size: Theme.title2Size }
                SettingsCaption {
                    font: Theme.callout
                    text: SettingsCopy.companionNote
                }
            }
        }
        RemoteAccessSection { model: root.model }
    }

    Dialog {
        id: resetConfirm
        objectName: "resetPairingsConfirm"
        modal: true
        visible: root.showResetPairingsConfirm
        anchors.centerIn: Overlay.overlay
        width: 360
        title: SettingsCopy.resetPairingsQuestion
        onClosed: root.showResetPairingsConfirm = false
        contentItem: Text {
            objectName: "resetSentence"
            text: root.model.resetPairingsSentence()
            wrapMode: Text.Wrap
            font: Theme.callout
            color: Theme.label
        }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmReset"
                text: AppCopy.reset
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole // qmllint disable
                onClicked: {
                    root.server.resetPairings()
                    resetConfirm.close()
                }
            }
            Button {
                text: AppCopy.cancel
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable
                onClicked: resetConfirm.close()
            }
        }
    }
}
