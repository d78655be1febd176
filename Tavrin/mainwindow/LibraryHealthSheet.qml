import QtQuick
import Tavrin

// The main window's library health sheet.
MainWindowSheet {
    id: sheet
    objectName: "libraryHealthSheet"

    required property RootView rootView

    presented: sheet.rootView.app.viewState.showLibraryHealth
    minimumWidth: 720; idealWidth: 820; minimumHeight: 620; idealHeight: 760
    onDismissed: sheet.rootView.app.viewState.showLibraryHealth = false
    contentItem: LibraryHealthSheetContent {
        rootView: sheet.rootView
    }
}
