import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import "../mainwindow"

// The "Library" tab: where rekordbox's database is, and whether the bridge
// works with it.
ColumnLayout {
    id: root
    objectName: "libraryTab"

    required property var appState
    required property var model
    readonly property var settings: appState.settings
    spacing: Theme.spacingL

    SettingsSection {
        title: "rekordbox Database"
        Text {
            objectName: "dbPathText"
            Layout.fillWidth: true
            text: root.settings.dbPath
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.label
            elide: Text.ElideMiddle
        }
        SettingsCaption { text: root.settings.dbPathIsManual ? "Chosen by hand" : "Found automatically" }
        RowLayout {
            RowButton {
                objectName: "detectLibrary"
                text: "Detect Automatically"
                onClicked: root.appState.detectLibraryAutomatically()
            }
            RowButton {
                objectName: "testConnection"
                text: root.model.isChecking ? "Testing…" : "Test Connection"
                enabled: !root.model.isChecking
                onClicked: root.model.testConnection()
            }
            RowButton {
                objectName: "reloadLibrary"
                text: "Reload Library"
                enabled: !root.appState.isRefreshingLibrary
                onClicked: root.appState.reloadLibraryFromView()
            }
        }
        SettingsCaption {
            objectName: "checkError"
            visible: text !== ""
            text: root.model.checkErrorMessage
            color: Theme.red
        }
    }
    Item { Layout.fillHeight: true }
}
