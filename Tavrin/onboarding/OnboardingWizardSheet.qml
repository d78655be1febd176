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
        sourceComponent: OnboardingWizardView {
            objectName: "wizardView"
            focus: true
            wizard: host.wizard
        }
    }
}
