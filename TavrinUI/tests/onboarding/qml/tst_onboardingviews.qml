import QtQuick
import QtTest
import TavrinUI

// The setup assistant's frame and steps, and the best-practices guide,
// driven by clicks and keys.
Item {
    id: top
    width: 900
    height: 720

    Component {
        id: wizardComponent
        OnboardingWizardView { anchors.fill: parent }
    }
    Component {
        id: guideComponent
        BestPracticesView { anchors.fill: parent }
    }

    TestCase {
        name: "OnboardingViews"
        when: windowShown

        function makeWizard(step, withReport, withConsent) {
            const wizard = wizards.make(step, withReport, withConsent)
            const view = createTemporaryObject(wizardComponent, top, { wizard: wizard })
            verify(view)
            return view
        }

        function test_welcomeWaitsForTheConsentAnswer() {
            const view = makeWizard(1, true, true)
            const primary = findChild(view, "primaryButton")
            verify(!primary.enabled)
            view.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(view.wizard.step, 1)
            verify(wizards.calls.indexOf("questionShown") >= 0)
            verify(!findChild(view, "backButton").visible)
            mouseClick(findChild(view, "consentShareButton"))
            verify(wizards.calls.indexOf("share") >= 0)
            verify(primary.enabled)
            mouseClick(primary)
            compare(view.wizard.step, 2)
            compare(findChild(view, "stepTitle").text, "Analysis")
        }

        function test_withoutConsentNoCard() {
            const view = makeWizard(1, true, false)
            verify(!findChild(view, "consentCard").visible)
            verify(findChild(view, "primaryButton").enabled)
        }

        function test_analysisShowsTheOutcome() {
            const view = makeWizard(2, true, true)
            verify(findChild(view, "analysisRing").visible)
            verify(findChild(view, "analysisTitle").text.endsWith("Tracks Analyzed"))
        }

        function test_libraryStepShowsGaps() {
            const view = makeWizard(3, true, true)
            const gaps = findChild(view, "gapRows")
            verify(gaps.visible)
            verify(findChild(view, "libraryRing").visible)
        }

        function test_libraryWithoutReportIsAnalysing() {
            const view = makeWizard(3, false, true)
            verify(findChild(view, "libraryPlaceholder").visible)
            compare(findChild(view, "placeholderTitle").text, "Analyzing Library…")
        }

        function test_closeAndFinish() {
            const view = makeWizard(5, true, true)
            compare(findChild(view, "primaryButton").text, "Let’s Go")
            mouseClick(findChild(view, "primaryButton"))
            compare(wizards.calls.slice(-2), ["complete", "finish"])
            view.destroy()
            const other = makeWizard(2, true, true)
            other.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(wizards.calls, ["finish"])
        }

        function test_guideWithoutReport() {
            const guide = createTemporaryObject(guideComponent, top, { report: null, closable: false })
            verify(!findChild(guide, "doneButton").visible)
            verify(!findChild(guide, "personalSummary").visible)
            const content = findChild(guide, "practicesContent")
            compare(content.columns, 2)
        }

        function test_guideWithReport() {
            const guide = createTemporaryObject(guideComponent, top, { report: wizards.report(), closable: true })
            verify(findChild(guide, "doneButton").visible)
            verify(findChild(guide, "personalSummary").visible)
        }
    }
}
