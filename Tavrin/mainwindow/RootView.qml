import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// The main window's content: the library's state until the deck arrives.
Item {
    id: root
    objectName: "rootView"

    // Tinted by the top card's artwork while the setting is on.
    AmbientBackgroundView {
        objectName: "ambientBackground"
        anchors.fill: parent
        ambientColor: appState.settings.ambientBackground ? appState.ambientColor : undefined
    }

    // The refresh runs when the view shows and again on each change of its key.
    Connections {
        target: appState
        function onAmbientRefreshKeyChanged() { appState.refreshAmbientColor() }
    }
    Component.onCompleted: appState.refreshAmbientColor()

    ColumnLayout {
        anchors.centerIn: parent
        spacing: Theme.spacingM

        Label {
            objectName: "libraryStatus"
            Layout.alignment: Qt.AlignHCenter
            color: Theme.label
            font: Theme.title1
            textFormat: Text.PlainText
            text: {
                if (appState.hasWorkingCopy)
                    return appState.snapshotStore.trackCount + " tracks loaded"
                if (appState.isRefreshingLibrary || appState.snapshotStore.isLoading)
                    return "Loading library…"
                return "No library loaded yet"
            }
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            color: Theme.secondaryLabel
            font: Theme.body
            visible: appState.hasWorkingCopy
            text: appState.queueIDs.length + " to go · " + appState.sessionCompletedCount + " done this session"
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 640
            color: Theme.red
            font: Theme.callout
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            visible: appState.lastRefreshError !== ""
            text: appState.lastRefreshError
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            color: Theme.secondaryLabel
            font: Theme.callout
            visible: appState.isRefreshingLibrary
            text: "Refreshing from rekordbox…"
        }
        GlassProminentButton {
            Layout.alignment: Qt.AlignHCenter
            visible: !appState.hasWorkingCopy && !appState.isRefreshingLibrary
            text: "Load Library"
            large: true
            onClicked: appState.reloadLibraryFromView()
        }
    }
}
