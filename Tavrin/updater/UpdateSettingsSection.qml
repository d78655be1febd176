import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The "Updates" section of the general settings: the automatic download
// switch, the running version with "Check for Updates…" (or "Restart to
// Update" once one is staged), and the updater's status text.
ColumnLayout {
    id: root
    objectName: "updateSettingsSection"

    property bool automaticallyDownloads: true
    property string currentVersion: ""
    property bool isReady: false
    property bool isChecking: false
    property bool restartEnabled: true
    property string statusText: ""

    signal automaticallyDownloadsToggled(bool on)
    signal checkClicked()
    signal restartClicked()

    spacing: Theme.spacingS

    Text {
        text: AppCopy.updates
        font: Theme.headline
        color: Theme.label
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight + 2 * Theme.spacingS
        radius: Theme.smallRadius
        color: Theme.secondaryFill
        ColumnLayout {
            id: rows
            anchors.fill: parent
            anchors.margins: Theme.spacingS
            spacing: Theme.spacingS
            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: AppCopy.autoDownloadUpdates
                    font: Theme.body
                    color: Theme.label
                }
                KitSwitch {
                    objectName: "autoDownloadSwitch"
                    checked: root.automaticallyDownloads
                    onToggled: root.automaticallyDownloadsToggled(checked)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "versionLabel"
                    Layout.fillWidth: true
                    text: AppCopy.versionLine.arg(root.currentVersion)
                    textFormat: Text.PlainText
                    font: Theme.body
                    color: Theme.label
                }
                RowButton {
                    objectName: "updateRowButton"
                    text: root.isReady ? AppCopy.restartToUpdate : AppCopy.checkForUpdates
                    enabled: root.isReady ? root.restartEnabled : !root.isChecking
                    onClicked: root.isReady ? root.restartClicked() : root.checkClicked()
                }
            }
        }
    }
    Text {
        objectName: "updateStatusText"
        Layout.fillWidth: true
        text: root.statusText
        textFormat: Text.PlainText
        font: Theme.caption
        color: Theme.secondaryLabel
        wrapMode: Text.Wrap
    }
}
