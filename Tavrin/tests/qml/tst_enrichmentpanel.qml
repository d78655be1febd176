import QtQuick
import QtTest
import Tavrin

// The look-up panel at its popover size: on a fake catalogue of two matches
// (choose, tick, Apply, then close), on the application's own look-up (the
// sentence, Apply disabled), and Escape.
Item {
    id: host
    width: 440
    height: 540

    Component {
        id: panelComponent
        EnrichmentPanel {
            anchors.fill: parent
        }
    }
    Component {
        id: modelComponent
        EnrichmentPanelModel {}
    }
    Component {
        id: spyComponent
        SignalSpy { signalName: "closeRequested" }
    }

    TestCase {
        id: t
        name: "EnrichmentPanel"
        when: windowShown

        function shot(item, name) {
            const dir = deckTest.shotsDir()
            if (dir !== "")
                grabImage(item).save(dir + "/" + name + ".png")
        }

        function makePanel(model) {
            return createTemporaryObject(panelComponent, host, { model: model })
        }

        function test_chooseTickApplyThenClose() {
            const panel = makePanel(deckTest.makeFakeLookUpPanel())
            let appliedBeforeClose = -1
            panel.closeRequested.connect(() => { appliedBeforeClose = deckTest.applyCount() })
            tryVerify(() => findChild(panel, "enrichmentCandidate_1") !== null)
            const apply = findChild(panel, "enrichmentApply")
            verify(!apply.enabled)

            waitForRendering(panel)
            mouseClick(findChild(panel, "enrichmentCandidate_0"))
            tryVerify(() => findChild(panel, "enrichmentField_artwork") !== null)
            waitForRendering(panel)  // the boxes are laid out
            mouseClick(findChild(panel, "enrichmentField_title"))
            mouseClick(findChild(panel, "enrichmentField_artwork"))
            mouseClick(findChild(panel, "enrichmentField_album"))
            mouseClick(findChild(panel, "enrichmentField_album"))  // ticked and unticked again
            verify(apply.enabled)
            waitForRendering(panel)
            shot(panel, "enrichment-panel-candidates")

            mouseClick(apply)
            compare(deckTest.applyCount(), 1)
            compare(deckTest.appliedFields(), ["artwork", "title"])
            compare(appliedBeforeClose, 1)
        }

        function test_secondCandidateOffersWhatItHas() {
            const panel = makePanel(deckTest.makeFakeLookUpPanel())
            tryVerify(() => findChild(panel, "enrichmentCandidate_1") !== null)
            waitForRendering(panel)
            mouseClick(findChild(panel, "enrichmentCandidate_1"))
            tryVerify(() => findChild(panel, "enrichmentField_title") !== null)
            verify(findChild(panel, "enrichmentField_artwork") === null)
            verify(findChild(panel, "enrichmentField_album") === null)
        }

        function test_realServiceSaysNoCatalogue() {
            const state = deckTest.makeAppState()
            verify(state !== null)
            const model = createTemporaryObject(modelComponent, host, { appState: state, trackID: "T1" })
            const panel = makePanel(model)
            const message = findChild(panel, "enrichmentMessage")
            tryVerify(() => message.visible)
            compare(message.text, deckTest.noCatalogueText())
            compare(findChild(panel, "enrichmentTrackTitle").text, "Title 1")
            verify(!findChild(panel, "enrichmentApply").enabled)
            waitForRendering(panel)
            shot(panel, "enrichment-panel-no-catalogue")

            // Search Again asks afresh and lands on the same sentence.
            mouseClick(findChild(panel, "enrichmentSearchAgain"))
            tryVerify(() => message.visible)
            verify(!findChild(panel, "enrichmentApply").enabled)
            panel.destroy()  // before its model
            wait(0)
        }

        function test_escapeCloses() {
            const panel = makePanel(deckTest.makeFakeLookUpPanel())
            const spy = createTemporaryObject(spyComponent, host, { target: panel })
            keyClick(Qt.Key_Escape)
            compare(spy.count, 1)
            compare(deckTest.applyCount(), 0)
        }
    }
}
