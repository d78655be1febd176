import QtQuick
import Tavrin

// The answer to an update check or action the main window asked for (the
// settings window shows its own).
UpdateResultAlert {
    id: alertView

    required property RootView rootView
    readonly property var updater: alertView.rootView.model.updater

    alert: alertView.updater && alertView.updater.alert.window !== "settings" ? alertView.updater.alert : ({})
    onAnswered: index => alertView.updater.respondToAlert(index)
}
