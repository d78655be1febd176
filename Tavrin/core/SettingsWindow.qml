import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The settings window: four tabs, 680 wide, as tall as the selected tab's form.
SecondaryWindow {
    id: window
    objectName: "settingsWindow"
    title: AppCopy.settings
    color: Theme.windowBackground
    width: view.implicitWidth
    height: view.implicitHeight
    minimumWidth: view.implicitWidth
    maximumWidth: view.implicitWidth
    minimumHeight: view.implicitHeight
    maximumHeight: view.implicitHeight
    // The application's one model, under a name the view does not shadow.
    readonly property var sharedState: AppState

    SettingsView {
        id: view
        anchors.fill: parent
        appState: window.sharedState
        onMainWindowRequested: TavrinApp.bringMainWindowForward()
    }
    // Escape and Ctrl+W close the window; a sheet, popover or alert of it
    // that is up keeps the keys (it closes first).
    Shortcut {
        sequences: [StandardKey.Cancel, StandardKey.Close] // qmllint disable
        onActivated: window.close()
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
