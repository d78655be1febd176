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
        id: narrowWizardComponent
        OnboardingWizardView { width: 460; height: 620 }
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
            // Let the layouts settle before clicking.
            waitForRendering(view)
            return view
        }

        function test_welcomeWaitsForTheConsentAnswer() {
            const view = makeWizard(1, true, true)
            const primary = findChild(view, "primaryButton")
            verify(!primary.enabled)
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
            wait(0)  // gone, as a closed assistant is, before the next one opens
            makeWizard(2, true, true)
            keyClick(Qt.Key_Escape)
            compare(wizards.calls, ["finish"])
        }

        // Turns the mouse wheel over the view that scrolls `item` until it
        // shows well inside, as a person does before clicking it.
        function wheelInto(item) {
            let view = item.parent
            while (view && view.contentY === undefined)
                view = view.parent
            verify(view, "a scrolling view around the item")
            for (let i = 0; i < 60; ++i) {
                const y = item.mapToItem(view, 0, item.height / 2).y
                const end = y < 0 ? view.atYBeginning : view.atYEnd
                if (y >= view.height * 0.2 && y <= view.height * 0.8 || end && y >= 0 && y <= view.height)
                    return
                mouseWheel(view, view.width / 2, view.height / 2, 0, y < 0 ? 120 : -120)
                tryVerify(() => !view.moving)
            }
            fail("the wheel never brought the item into view")
        }
        function typeText(text) {
            for (const c of text)
                keyClick(c)
        }

        function test_tagChipRenameAndOwnTag() {
            const view = makeWizard(4, true, true)
            const chip = findChild(view, "existingChip_g1")
            verify(chip)
            mouseDoubleClickSequence(chip)
            compare(view.wizard.editingAction, "renameTag:g1")
            tryVerify(() => findChild(view, "renameField_renameTag:g1") !== null)
            const field = findChild(view, "renameField_renameTag:g1")
            tryVerify(() => field.activeFocus)
            field.selectAll()
            typeText("Acid")
            keyClick(Qt.Key_Return)
            // Return ends the rename and does not queue.
            compare(view.wizard.editingAction, "")
            compare(view.wizard.appliedCount, undefined)
            verify(wizards.calls.every(c => !c.startsWith("confirm")))
            compare(chip.chip.label, "Acid")
            verify(chip.changed)

            // Escape ends a rename and leaves the assistant open.
            mouseDoubleClickSequence(findChild(view, "existingChip_c1"))
            tryVerify(() => findChild(view, "renameField_renameTag:c1")?.activeFocus ?? false)
            keyClick(Qt.Key_Escape)
            compare(view.wizard.editingAction, "")
            verify(wizards.calls.indexOf("finish") < 0)

            // An own tag added with Return; the field keeps the focus for the next one.
            // The last card sits below the fold: the wheel brings it up.
            const own = findChild(view, "ownTagField_4")
            wheelInto(own)
            mouseClick(own)
            compare(view.wizard.focusedAction, "draft:4")
            typeText("Dreamy")
            keyClick(Qt.Key_Return)
            compare(own.text, "")
            tryVerify(() => own.activeFocus)
            const ids = view.wizard.groupInfo("4").createIDs
            compare(view.wizard.suggestionChip(ids[ids.length - 1]).name, "Dreamy")
            verify(wizards.calls.every(c => !c.startsWith("confirm")))

            // The primary button queues the lot as one batch.
            mouseClick(findChild(view, "primaryButton"))
            verify(wizards.calls.some(c => c.startsWith("confirm:")))
            compare(findChild(view, "primaryButton").text, "Next")
        }

        function test_suggestionChipTogglesAndRemoves() {
            const view = makeWizard(4, true, true)
            view.wizard.setCustomDraftText("4", "Dreamy")
            view.wizard.commitCustomTag("4")
            const ids = view.wizard.groupInfo("4").createIDs
            const id = ids[ids.length - 1]
            tryVerify(() => findChild(view, "suggestionChip_" + id) !== null)
            const chip = findChild(view, "suggestionChip_" + id)
            verify(chip.selected)
            // Its card may sit below the fold: the wheel brings it up.
            wheelInto(chip)
            mouseClick(findChild(chip, "chipButton"))
            verify(!chip.selected)
            mouseClick(findChild(chip, "removeButton"))
            compare(view.wizard.groupInfo("4").createIDs.length, ids.length - 1)
        }

        function test_templatesAndWithoutMyTags() {
            const view = makeWizard(4, true, true)
            const chooser = findChild(view, "templateChooser")
            compare(chooser.arrangement, "row")
            mouseClick(findChild(view, "template_noMyTags"))
            verify(findChild(view, "withoutMyTagsPanel").visible)
            verify(!findChild(view, "planGroups").visible)
            verify(!findChild(view, "myTagsOffRow").visible)
            compare(findChild(view, "primaryButton").text, "Continue Without My Tags")
            mouseClick(findChild(view, "primaryButton"))
            verify(findChild(view, "myTagsOffRow").visible)
            compare(findChild(view, "primaryButton").text, "Next")
        }

        function test_narrowFooterStacks() {
            const view = createTemporaryObject(narrowWizardComponent, top, { wizard: wizards.make(4, true, true) })
            view.wizard.templateName = "noMyTags"
            const footer = findChild(view, "wizardFooter")
            verify(!footer.oneRow)
            const primary = findChild(view, "primaryButton")
            const back = findChild(view, "backButton")
            verify(primary.y < back.y)
            compare(primary.width, footer.inner)
            verify(back.labelScale >= 0.85 && back.labelScale <= 1)
            compare(findChild(view, "templateChooser").arrangement, "column")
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
