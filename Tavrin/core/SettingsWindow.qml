import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../updater"

// The settings window: the library's location for now.
ApplicationWindow {
    objectName: "settingsWindow"
    title: "Settings"
    width: 560
    height: 480

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 10
        Label { text: "rekordbox database"; font.bold: true }
        Label {
            Layout.fillWidth: true
            text: appState.settings.dbPath
            elide: Text.ElideMiddle
        }
        Label {
            text: appState.settings.dbPathIsManual ? "Chosen by hand" : "Found automatically"
            opacity: 0.7
        }
        RowLayout {
            Button {
                text: "Detect Automatically"
                onClicked: appState.detectLibraryAutomatically()
            }
            Button {
                text: "Reload Library"
                enabled: !appState.isRefreshingLibrary
                onClicked: appState.reloadLibraryFromView()
            }
        }
        UpdateSettingsSection {
            readonly property var updater: appState.updateChecker
            Layout.fillWidth: true
            Layout.topMargin: 10
            automaticallyDownloads: updater.automaticallyDownloads
            currentVersion: updater.currentVersion
            isReady: updater.stateKind === "readyToInstall"
            isChecking: updater.stateKind === "checking"
            restartEnabled: !updater.isWaitingToInstall
            statusText: updater.settingsStatusText
            onAutomaticallyDownloadsToggled: on => updater.automaticallyDownloads = on
            onCheckClicked: updater.checkForUpdatesInteractively()
            onRestartClicked: updater.installNow()
        }
        Item { Layout.fillHeight: true }
    }
}
