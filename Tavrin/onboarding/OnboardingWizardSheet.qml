import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The setup assistant's sheet: a fresh wizard each time it opens, fed from
// the main model; it closes only through the wizard's own buttons.
MainWindowSheet {
    id: sheet

    required property AppState app

    closePolicy: Popup.NoAutoClose
    onAboutToShow: host.open()
    onClosed: host.close()

    OnboardingWizardHost {
        id: host
        appState: sheet.app
    }

    contentItem: Loader {
        objectName: "wizardLoader"
        active: host.wizard !== null
        focus: true
        // The view comes from its own file, with the wizard's host as its
        // first value: this Qt's Loader cannot build a component bound to
        // the file that declares it, and an unbound one cannot reach this sheet.
        Component.onCompleted: setSource(Qt.resolvedUrl("OnboardingWizardSheetContent.qml"), { host: host })
    }
}
