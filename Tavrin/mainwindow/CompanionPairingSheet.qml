pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// A companion device asks to pair: its name, the PIN to type on it and the
// seconds left; then "Paired" for a moment. Shows whatever the server holds.
// ("qmllint disable" marks lines with Qt namespace values this qmllint lacks.)
Item {
    id: root
    objectName: "companionPairingSheet"

    // pairingRequest {deviceName, pin, expiresAt} and pairingSuccess {deviceName, at}, each null when absent.
    required property var server
    // The countdown's clock; ticks once a second while a request shows.
    property date now: new Date()
    property bool ticking: true

    readonly property var request: server ? server.pairingRequest : null
    readonly property var success: server ? server.pairingSuccess : null
    // The server hands an empty record when there is none.
    readonly property bool showsSuccess: !!success && !!success.deviceName
    readonly property bool showsRequest: !showsSuccess && !!request && !!request.pin
    readonly property real sheetWidth: 420

    implicitWidth: sheetWidth
    implicitHeight: column.implicitHeight + 2 * 28

    Timer {
        interval: 1000
        repeat: true
        running: root.ticking && root.showsRequest && root.visible
        triggeredOnStart: true
        onTriggered: root.now = new Date()
    }

    ColumnLayout {
        id: column
        x: 28
        y: 28
        width: root.sheetWidth - 2 * 28
        spacing: 18

        Icon {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            name: "iphone.radiowaves.left.and.right"
            size: 44
            color: Theme.blue
        }

        // Success.
        Row {
            Layout.alignment: Qt.AlignHCenter
            visible: root.showsSuccess
            spacing: Theme.spacingS
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                size: Theme.title2Size
                color: Theme.green
            }
            Text {
                objectName: "pairedTitle"
                text: AppCopy.paired
                font: Theme.title2Semibold
                color: Theme.green
            }
        }
        Text {
            objectName: "pairedText"
            Layout.fillWidth: true
            Layout.bottomMargin: 6
            visible: root.showsSuccess
            text: root.showsSuccess ? MainWindowCopy.pairingSuccessText(root.success.deviceName) : ""
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.secondaryLabel
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        // Request.
        ColumnLayout {
            Layout.fillWidth: true
            visible: root.showsRequest
            spacing: 6
            Text {
                objectName: "requestTitle"
                Layout.fillWidth: true
                text: root.showsRequest ? MainWindowCopy.pairingRequestTitle(root.request.deviceName) : ""
                textFormat: Text.PlainText
                font: Theme.title2Semibold
                color: Theme.label
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: MainWindowCopy.enterPIN
                font: Theme.callout
                color: Theme.secondaryLabel
                horizontalAlignment: Text.AlignHCenter
            }
        }
        TextEdit {
            objectName: "pin"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            visible: root.showsRequest
            text: root.showsRequest ? MainWindowCopy.spacedPIN(root.request.pin) : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.NoWrap
            font.family: Theme.monoFamily
            font.pixelSize: 54
            font.weight: Font.DemiBold
            color: Theme.label
        }
        MonospacedDigitsText {
            objectName: "countdown"
            Layout.alignment: Qt.AlignHCenter
            visible: root.showsRequest
            text: root.showsRequest ? MainWindowCopy.countdownText(root.request.expiresAt, root.now) : ""
            font: Theme.callout
            color: Theme.secondaryLabel
        }
        GlassButton {
            objectName: "declineButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            visible: root.showsRequest
            text: MainWindowCopy.decline
            onClicked: root.server.rejectPairingRequest()
        }
    }

    Shortcut {
        sequence: StandardKey.Cancel // qmllint disable
        enabled: root.showsRequest && root.visible
        onActivated: root.server.rejectPairingRequest()
    }
}
