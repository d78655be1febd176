import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// Pairs an iPhone or iPad by QR code: a new one-time PIN at each showing, the
// pairing link as a code, "Paired" on success and closing 1.5 s later. Every
// close ends the QR pairing at the server.
Dialog {
    id: sheet
    objectName: "qrPairingSheet"

    required property var appState
    property alias model: pairing

    modal: true
    width: 400
    padding: 28
    topPadding: 28
    bottomPadding: 28
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    background: Rectangle {
        radius: Theme.panelRadius
        color: Theme.windowBackground
        border.color: Theme.separator
    }

    QRPairingModel {
        id: pairing
        appState: sheet.appState
        onDismissRequested: sheet.close()
    }
    onOpened: pairing.prepare()
    onClosed: pairing.end()

    contentItem: ColumnLayout {
        spacing: 18

        ColumnLayout {
            objectName: "qrCodeState"
            visible: !pairing.succeeded
            Layout.fillWidth: true
            spacing: 18

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "qrcode.viewfinder"
                    size: 32
                    color: Theme.accent
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: SettingsCopy.pairDevice
                    font: Theme.title3Semibold
                    color: Theme.label
                }
                Text {
                    Layout.fillWidth: true
                    text: SettingsCopy.scanInstructions
                    font: Theme.callout
                    color: Theme.secondaryLabel
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
            Rectangle {
                objectName: "qrCode"
                visible: pairing.hasCode
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 250
                implicitHeight: 250
                radius: 12
                color: "white"
                Image {
                    objectName: "qrCodeImage"
                    anchors.centerIn: parent
                    width: 230
                    height: 230
                    source: pairing.codeSource
                    smooth: false
                    mipmap: false
                    cache: false
                    fillMode: Image.Stretch
                }
            }
            RowLayout {
                objectName: "noAddress"
                visible: !pairing.hasCode
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 30
                Layout.bottomMargin: 30
                Layout.maximumWidth: 344
                spacing: 6
                Icon { Layout.alignment: Qt.AlignTop; name: "wifi.exclamationmark"; size: Theme.calloutSize + 2; color: Theme.orange }
                Text {
                    Layout.fillWidth: true
                    text: PlatformTerms.localized(SettingsCopy.noNetworkAddress)
                    font: Theme.callout
                    color: Theme.orange
                    wrapMode: Text.Wrap
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "pinLine"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: SettingsCopy.manualPIN.arg(pairing.pin)
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.secondaryLabel
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: SettingsCopy.codeValidity
                    font: Theme.caption
                    color: Theme.tertiaryLabel
                }
            }
        }

        ColumnLayout {
            objectName: "pairedState"
            visible: pairing.succeeded
            Layout.fillWidth: true
            Layout.topMargin: 40
            Layout.bottomMargin: 40
            spacing: 12
            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "checkmark.seal.fill"
                size: 44
                color: Theme.green
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: AppCopy.paired
                font: Theme.title3Semibold
                color: Theme.label
            }
        }

        KitButton {
            objectName: "qrClose"
            Layout.alignment: Qt.AlignHCenter
            text: AppCopy.close
            onClicked: sheet.close()
        }
    }
}
