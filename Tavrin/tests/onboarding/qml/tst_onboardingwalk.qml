import QtQuick
import QtTest
import TavrinUI
import Tavrin

// The setup assistant walked from its first step to its last on the demo
// library, as a user clicks and types, down to the Change List on disk.
Item {
    id: top
    width: 1000
    height: 800

    OnboardingWizardSheet {
        id: sheet
        app: AppState
        presented: AppState.viewState.showOnboardingWizard
        minimumWidth: 760; idealWidth: 900; minimumHeight: 620; idealHeight: 720
        onDismissed: AppState.viewState.showOnboardingWizard = false
    }

    TestCase {
        name: "OnboardingWalk"
        when: windowShown

        function initTestCase() {
            tryVerify(() => AppState.hasWorkingCopy, 60000, onboardingTest.describe())
        }

        function init() {
            onboardingTest.reset()
            onboardingTest.setOnboardingVersion(0)
        }

        function cleanup() {
            AppState.viewState.showOnboardingWizard = false
            tryVerify(() => !sheet.visible)
        }

        function openWizard(step) {
            AppState.openOnboardingWizard(step)
            tryVerify(() => sheet.opened)
            const view = findChild(sheet, "wizardView")
            verify(view)
            waitForRendering(view)
            return view
        }

        function category(name) {
            return onboardingTest.categories().find(c => c.name === name)
        }

        // Scrolls the step so the item is on screen before it is clicked.
        function reveal(item) {
            for (let p = item.parent; p; p = p.parent) {
                if (p.contentY !== undefined && p.contentHeight !== undefined) {
                    const y = item.mapToItem(p.contentItem, 0, 0).y
                    p.contentY = Math.max(0, Math.min(y - 80, p.contentHeight - p.height))
                    break
                }
            }
            waitForRendering(item)
        }

        function typeText(text) {
            for (const c of text)
                keyClick(c)
        }

        function test_walkThroughTheWizard() {
            // The demo library as the walk expects it.
            for (const name of ["Genre", "Components", "Situation"])
                verify(category(name)?.tags.length > 0, name)
            compare(category("Mood")?.tags.length, 0)
            compare(onboardingTest.journalFileLines().length, 0)

            const view = openWizard(1)
            const wizard = view.wizard
            const primary = findChild(view, "primaryButton")
            compare(wizard.step, 1)

            // Welcome: the consent question holds the way on until answered.
            verify(findChild(view, "consentCard").visible)
            verify(!primary.enabled)
            mouseClick(findChild(view, "consentShareButton"))
            compare(onboardingTest.consent(), true)
            verify(primary.enabled)
            mouseClick(primary)

            // Analysis, then the library's score and its biggest gaps.
            compare(wizard.step, 2)
            compare(findChild(view, "stepTitle").text, "Analysis")
            tryVerify(() => wizard.step === 3, 10000)
            tryVerify(() => findChild(view, "libraryRing")?.visible ?? false)
            verify(findChild(view, "gapRows").visible)
            mouseClick(findChild(view, "primaryButton"))

            // Tags: a template, then the consent switches of the category renames.
            compare(wizard.step, 4)
            mouseClick(findChild(view, "template_minimal"))
            compare(wizard.templateName, "minimal")
            mouseClick(findChild(view, "template_recommended"))
            compare(wizard.templateName, "recommended")
            const consents = []
            for (const id of wizard.groupIDs) {
                const card = findChild(view, "group_" + id)
                const consent = findChild(card, "consentSwitch")
                if (!consent || !consent.parent.visible || consent.checked)
                    continue
                reveal(consent)
                mouseClick(consent)
                verify(wizard.groupInfo(id).renameSelected, id)
                consents.push(id)
            }
            verify(consents.length > 0)

            // A suggested chip deselected.
            const mood = category("Mood")
            const moodIDs = wizard.groupInfo(mood.id).createIDs
            verify(moodIDs.length > 1)
            const dropped = findChild(view, "suggestionChip_" + moodIDs[0])
            const droppedName = wizard.suggestionChip(moodIDs[0]).name
            verify(dropped.selected)
            reveal(dropped)
            mouseClick(findChild(dropped, "chipButton"))
            verify(!dropped.selected)

            // An existing tag renamed by double-click and Return.
            const components = category("Components")
            const renamed = components.tags[0]
            const chip = findChild(view, "existingChip_" + renamed.id)
            verify(chip)
            reveal(chip)
            mouseDoubleClickSequence(chip)
            compare(wizard.editingAction, "renameTag:" + renamed.id)
            tryVerify(() => findChild(view, "renameField_renameTag:" + renamed.id)?.activeFocus ?? false)
            findChild(view, "renameField_renameTag:" + renamed.id).selectAll()
            typeText("Analog Warmth")
            keyClick(Qt.Key_Return)
            compare(wizard.editingAction, "")
            compare(chip.chip.label, "Analog Warmth")
            verify(sheet.opened)

            // An own tag added with Return.
            const own = findChild(view, "ownTagField_" + mood.id)
            reveal(own)
            mouseClick(own)
            tryVerify(() => own.activeFocus)
            typeText("Sunrise")
            keyClick(Qt.Key_Return)
            compare(own.text, "")
            const moodAfter = wizard.groupInfo(mood.id).createIDs
            compare(wizard.suggestionChip(moodAfter[moodAfter.length - 1]).name, "Sunrise")
            compare(onboardingTest.journalFileLines().length, 0)

            // Confirm: the lot is queued as one batch.
            mouseClick(findChild(view, "primaryButton"))
            tryVerify(() => onboardingTest.journalFileLines().length > 0)
            const lines = onboardingTest.journalFileLines()
            compare(new Set(lines.map(l => l.ts)).size, 1)
            const renames = lines.filter(l => l.op === "renameTag")
            const creations = lines.filter(l => l.op === "createTag")
            compare(renames.length + creations.length, lines.length)
            compare(renames.filter(r => r.tagID === renamed.id).map(r => r.value), ["Analog Warmth"])
            for (const id of consents)
                compare(renames.filter(r => r.tagID === id).length, 1, id)
            verify(creations.some(c => c.value.indexOf("Sunrise") >= 0))
            verify(!creations.some(c => c.value.indexOf(droppedName) >= 0), droppedName)
            compare(findChild(view, "primaryButton").text, "Next")
            verify(wizard.errorText === "")

            // Finish: stored as seen, counted once.
            mouseClick(findChild(view, "primaryButton"))
            compare(wizard.step, 5)
            const go = findChild(view, "primaryButton")
            compare(go.text, "Let’s Go")
            compare(onboardingTest.usageCount("wizard_finish"), 0)
            mouseClick(go)
            tryVerify(() => !sheet.visible)
            verify(!AppState.viewState.showOnboardingWizard)
            compare(onboardingTest.onboardingVersion(), 1)
            compare(onboardingTest.usageCount("wizard_finish"), 1)
        }

        function test_closeAssistantCountsNothing() {
            const view = openWizard(2)
            onboardingTest.clearUsage()
            mouseClick(findChild(view, "closeAssistantButton"))
            tryVerify(() => !sheet.visible)
            compare(onboardingTest.onboardingVersion(), 1)
            compare(onboardingTest.usageCount("wizard_finish"), 0)
            compare(onboardingTest.usageTotal(), 0)
            compare(onboardingTest.journalFileLines().length, 0)
        }
    }
}
