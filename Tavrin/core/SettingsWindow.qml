import QtQuick
import QtQuick.Controls
import TavrinUI
import "../settings"
import "../updater"

// The settings window: four tabs, 680 wide, as tall as the selected tab's form.
SecondaryWindow {
    id: window
    objectName: "settingsWindow"
    title: "Settings"
    color: Theme.windowBackground
    width: view.implicitWidth
    height: view.implicitHeight
    minimumWidth: view.implicitWidth
    maximumWidth: view.implicitWidth
    minimumHeight: view.implicitHeight
    maximumHeight: view.implicitHeight
    // The application's one model, under a name the view does not shadow.
    readonly property var sharedState: appState

    SettingsView {
        id: view
        anchors.fill: parent
        appState: window.sharedState
        onMainWindowRequested: tavrinApp.bringMainWindowForward()
    }
    // The answer to an update check asked for here, over this window.
    UpdateResultAlert {
        readonly property var updater: window.sharedState.updateChecker
        alert: window.visible && updater.alert.window === "settings" ? updater.alert : ({})
        onAnswered: index => updater.respondToAlert(index)
    }
    // Shown again: a stored request picks its tab. Closed: the QR sheet goes
    // with it, which ends its pairing.
    onVisibleChanged: {
        if (visible)
            view.model.contentShown()
        else
            view.showQRPairing = false
    }
}
