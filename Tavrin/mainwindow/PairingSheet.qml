import QtQuick
import QtQuick.Controls
import Tavrin

// The main window's pairing sheet: a device asks to pair, the user declines or waits.
MainWindowSheet {
    id: sheet
    objectName: "pairingSheet"

    required property RootView rootView
    readonly property CompanionServer server: sheet.rootView.model.companionServer as CompanionServer

    presented: !!sheet.server && sheet.server.isShowingPairingSheet
    closePolicy: Popup.NoAutoClose
    onDismissed: sheet.rootView.model.pairingSheetDismissed()
    contentItem: CompanionPairingSheet {
        server: sheet.server
    }
}
