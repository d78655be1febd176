import QtQuick
import Tavrin

// The main window's setup assistant sheet.
OnboardingWizardSheet {
    id: sheet
    objectName: "onboardingSheet"

    required property RootView rootView

    app: sheet.rootView.app
    presented: sheet.rootView.app.viewState.showOnboardingWizard
    minimumWidth: 760; idealWidth: 900; minimumHeight: 620; idealHeight: 720
    onDismissed: sheet.rootView.model.onboardingSheetDismissed()
}
