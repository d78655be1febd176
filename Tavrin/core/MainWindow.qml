import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: AppCopy.appName
    width: Theme.windowWidth
    height: Theme.windowHeight
    minimumWidth: Theme.windowMinWidth
    minimumHeight: Theme.windowMinHeight
    color: Theme.windowBackground
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    visible: true

    menuBar: AppMenuBar {
        id: appMenuBar
        objectName: "appMenuBar"
        onTagManagerRequested: rootView.raiseTagManager()
    }

    // The review tab's controller, as the application made it.
    readonly property var reviewTabController: ReviewController

    RootView {
        id: rootView
        anchors.fill: parent
        app: AppState
        runner: BridgeSetupRunner
        reviewController: window.reviewTabController
        onOpenFolderRequested: folder => TavrinApp.openFolder(folder)
        onOpenSettingsRequested: TavrinApp.openWindow("settings")
    }

    // Windows opened by id, each at most once.
    property var openWindows: ({})
    readonly property var windowFiles: ({
        "about": "AboutWindow.qml",
        "acknowledgements": "LegalNoticesWindow.qml",
        "settings": "SettingsWindow.qml"
    })

    function openWindow(id) {
        let existing = openWindows[id]
        if (existing) {
            existing.present(window)
            return existing
        }
        const file = windowFiles[id]
        if (!file)
            return null
        const component = Qt.createComponent(file)
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        const created = component.createObject(null, { "transientParent": null })
        openWindows[id] = created
        created.present(window)
        return created
    }

    // Sheets and menus close before the application ends.
    Connections {
        target: TavrinApp.delegate
        function onEndSheetsRequested() {
            for (let i = 0; i < appMenuBar.count; ++i)
                appMenuBar.menuAt(i).dismiss()
            AppState.viewState.showLibraryHealth = false
            AppState.viewState.showTagManager = false
            AppState.viewState.showOnboardingWizard = false
            AppState.viewState.showBestPractices = false
            AppState.viewState.feedbackPresented = false
        }
    }

    Component.onCompleted: TavrinApp.mainWindowStartTask()
}
