import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The main window's content: the library's state until the deck arrives.
Item {
    id: root
    objectName: "rootView"

    Rectangle {
        anchors.fill: parent
        color: "#1d1f24"
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 14

        Label {
            objectName: "libraryStatus"
            Layout.alignment: Qt.AlignHCenter
            color: "white"
            font.pixelSize: 24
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
            color: "#b8bcc6"
            visible: appState.hasWorkingCopy
            text: appState.queueIDs.length + " to go · " + appState.sessionCompletedCount + " done this session"
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 640
            color: "#ff8a80"
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            visible: appState.lastRefreshError !== ""
            text: appState.lastRefreshError
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            color: "#b8bcc6"
            visible: appState.isRefreshingLibrary
            text: "Refreshing from rekordbox…"
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            visible: !appState.hasWorkingCopy && !appState.isRefreshingLibrary
            text: "Load Library"
            onClicked: appState.reloadLibraryFromView()
        }
    }
}
