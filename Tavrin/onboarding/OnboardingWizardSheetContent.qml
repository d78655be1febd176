import QtQuick
import TavrinUI
import Tavrin

// The setup assistant's sheet content, built afresh for each wizard its host starts.
OnboardingWizardView {
    id: content

    required property OnboardingWizardHost host

    objectName: "wizardView"
    focus: true
    wizard: content.host.wizard
}
