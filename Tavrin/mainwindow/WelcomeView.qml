import QtQuick
import QtQuick.Dialogs
import TavrinUI
import Tavrin

// The welcome screen bound to the application: its model follows the app's
// state, its actions go to the model, and it owns the two pickers.
WelcomeScreen {
    id: view
    objectName: "welcomeView"

    required property AppState app
    required property BridgeSetupRunner runner
    property alias viewModel: welcome

    WelcomeViewModel {
        id: welcome
        appState: view.app
        runner: view.runner
    }

    screenState: welcome.state
    setupLog: welcome.setupLog
    onLoad: welcome.load()
    onSetUpBridge: welcome.setUpBridge()
    onChooseDatabase: dbImporter.open()
    onChooseBridgeFolder: bridgeDirImporter.open()
    onSendFeedback: welcome.sendFeedback()
    Component.onCompleted: welcome.markShown()

    FileDialog {
        id: dbImporter
        objectName: "welcomeDbImporter"
        title: AppCopy.chooseMasterDatabase
        fileMode: FileDialog.OpenFile
        onAccepted: welcome.chooseDatabase(selectedFile)
    }
    FolderDialog {
        id: bridgeDirImporter
        objectName: "welcomeBridgeDirImporter"
        title: AppCopy.chooseBridgeFolder
        onAccepted: welcome.chooseBridgeFolder(selectedFolder)
    }
}
