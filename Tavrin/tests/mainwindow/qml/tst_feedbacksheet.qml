import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin

// The feedback sheet over a real main model: a fresh form each time, the
// "feedback" text input on every close path; the settings' usage-statistics
// section; the toolbar's consent prompt.
Item {
    id: top
    width: 900
    height: 760

    Component {
        id: sheetComponent
        FeedbackSheet {
            id: sheet
            presented: app.viewState.feedbackPresented
            onDismissed: app.viewState.feedbackPresented = false
        }
    }
    Component {
        id: sectionComponent
        TelemetrySettingsSection { width: 640 }
    }
    Component {
        id: promptComponent
        TelemetryPromptButton { x: 600; y: 10; openDelay: 200 }
    }
    // Takes every key, as the deck does when it takes the focus back.
    Item {
        id: keyTaker
        Keys.onPressed: (event) => event.accepted = true
    }

    TestCase {
        name: "FeedbackSheet"
        when: windowShown

        function openSheet(app) {
            const sheet = createTemporaryObject(sheetComponent, top, { app: app })
            verify(sheet)
            app.viewState.feedbackPresented = true
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_eachOpeningStartsFreshAndEveryCloseRemovesTheInput_data() {
            return [{ tag: "Cancel", how: "cancel" }, { tag: "Escape", how: "escape" }, { tag: "flag", how: "flag" }]
        }
        function test_eachOpeningStartsFreshAndEveryCloseRemovesTheInput(data) {
            const app = mainWindowTest.makeAppState()
            const sheet = openSheet(app)
            compare(sheet.width, 580)
            compare(sheet.height, 640)
            compare(mainWindowTest.textInputSources(), ["feedback"])
            const view = findChild(sheet.contentItem, "feedbackView")
            verify(view)
            compare(view.form.kind, 0)
            verify(view.form.attachDiagnostics)
            view.form.text = "Half written"
            if (data.how === "cancel")
                mouseClick(findChild(view, "cancelButton"))
            else if (data.how === "escape")
                keyClick(Qt.Key_Escape)
            else
                app.viewState.feedbackPresented = false
            tryCompare(sheet, "visible", false)
            verify(!app.viewState.feedbackPresented)
            compare(mainWindowTest.textInputSources(), [])

            app.viewState.feedbackPresented = true
            tryCompare(sheet, "opened", true)
            const again = findChild(sheet.contentItem, "feedbackView")
            compare(again.form.text, "")
            compare(mainWindowTest.textInputSources(), ["feedback"])
            app.viewState.feedbackPresented = false
            tryCompare(sheet, "visible", false)
        }

        function test_settingsSwitchAndStatusLine() {
            const app = mainWindowTest.makeAppState()
            const section = createTemporaryObject(sectionComponent, top, { appState: app })
            const toggle = findChild(section, "telemetryConsentSwitch")
            const status = findChild(section, "telemetryStatus")
            verify(!toggle.checked)
            verify(status.text.startsWith("Not decided yet. Nothing is counted or sent until you agree. "))
            mouseClick(toggle)
            verify(toggle.checked)
            verify(status.text.startsWith("The stats show which features get used."))
            mouseClick(toggle)
            verify(!toggle.checked)
            verify(status.text.startsWith("Off. Nothing is counted or sent. "))

            // Declined: the details show only that nothing is sent.
            mouseClick(findChild(section, "showTelemetryDetails"))
            const popover = findChild(section, "telemetryDetailsPopover")
            tryCompare(popover, "opened", true)
            verify(findChild(popover.contentItem, "statsOffText").visible)
            verify(!findChild(popover.contentItem, "payloadDisclosure").visible)
            keyClick(Qt.Key_Escape)
            tryCompare(popover, "opened", false)
            verify(!section.showDetails)
        }

        function test_promptOpensAfterItsDelay() {
            const app = mainWindowTest.makeAppState()
            const telemetry = mainWindowTest.telemetry()
            telemetry.promptDueThisLaunch = true
            const button = createTemporaryObject(promptComponent, top, { app: app })
            const popover = findChild(button, "telemetryPromptPopover")
            verify(!popover.visible)
            verify(!telemetry.promptShown)
            tryCompare(popover, "opened", true)
            verify(telemetry.promptShown)
            // Escape dismisses it, even with the keys elsewhere; the button
            // stays and opens it again.
            keyTaker.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            tryCompare(popover, "opened", false)
            verify(!button.showPopover)
            mouseClick(button)
            tryCompare(popover, "opened", true)
            mouseClick(findChild(popover.contentItem, "consentLaterButton"))
            verify(!button.showPopover)
            verify(!telemetry.promptDueThisLaunch)
            compare(telemetry.consent, undefined)
        }

        function test_promptGoneSoonerOpensNothing() {
            const app = mainWindowTest.makeAppState()
            const telemetry = mainWindowTest.telemetry()
            const button = createTemporaryObject(promptComponent, top, { app: app })
            const delay = button.openDelay
            // Gone before its delay can run out, however slow the machine.
            button.destroy()
            wait(delay + 100)
            verify(!telemetry.promptShown)
        }

        function test_promptChoiceStoresConsent() {
            const app = mainWindowTest.makeAppState()
            const telemetry = mainWindowTest.telemetry()
            telemetry.promptDueThisLaunch = true
            const button = createTemporaryObject(promptComponent, top, { app: app, openDelay: 1 })
            const popover = findChild(button, "telemetryPromptPopover")
            tryCompare(popover, "opened", true)
            mouseClick(findChild(popover.contentItem, "consentShareButton"))
            compare(telemetry.consent, true)
            verify(!telemetry.promptDueThisLaunch)
            tryCompare(popover, "visible", false)
        }
    }
}
