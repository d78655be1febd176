import QtQuick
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
    onChooseDatabase: {
        if (!dbImporter) {
            dbImporter = made("DatabasePicker.qml", "welcomeDbImporter")
            dbImporter.accepted.connect(() => welcome.chooseDatabase(view.dbImporter.selectedFile))
        }
        dbImporter.open()
    }
    onChooseBridgeFolder: {
        if (!bridgeDirImporter) {
            bridgeDirImporter = made("BridgeFolderPicker.qml", "welcomeBridgeDirImporter")
            bridgeDirImporter.accepted.connect(() => welcome.chooseBridgeFolder(view.bridgeDirImporter.selectedFolder))
        }
        bridgeDirImporter.open()
    }
    onSendFeedback: welcome.sendFeedback()
    Component.onCompleted: welcome.markShown()

    // The pickers are made on first need, and the dialogs module with them.
    property var dbImporter: null
    property var bridgeDirImporter: null
    function made(file: string, name: string): var {
        return Qt.createComponent(file).createObject(view, { objectName: name })
    }
}
