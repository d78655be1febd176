import QtQuick
import QtTest
import TavrinUI

// The health panel driven by keys and clicks on the fixture's report and on
// small edge reports.
Item {
    id: top
    width: 820
    height: 760

    Component {
        id: panelComponent
        LibraryHealthView {
            anchors.fill: parent
        }
    }
    Component {
        id: ringComponent
        HealthScoreRing {
            width: Theme.healthRingSize
            height: Theme.healthRingSize
        }
    }
    SignalSpy { id: actionSpy; signalName: "action" }
    SignalSpy { id: closeSpy; signalName: "close" }

    TestCase {
        name: "LibraryHealthView"
        when: windowShown

        function makePanel(report, closable) {
            const panel = createTemporaryObject(panelComponent, top, { report: report, closable: !!closable })
            verify(panel)
            actionSpy.clear()
            actionSpy.target = panel
            closeSpy.clear()
            closeSpy.target = panel
            return panel
        }
        function visibleChild(item, name) {
            const found = findChild(item, name)
            return found && found.visible ? found : null
        }
        // Brings an item of the scrolling content into the viewport.
        function scrollTo(scroll, item) {
            const flick = scroll.contentItem
            for (let i = 0; i < 5; ++i) {
                wait(0)
                const y = item.mapToItem(scroll, 0, 0).y
                if (y >= 0 && y + item.height <= scroll.height)
                    return
                flick.contentY = Math.max(0, flick.contentY + y - 40)
            }
        }
        function content(panel) {
            const scroll = findChild(panel, "reportContent")
            tryVerify(() => scroll.visible)
            return scroll
        }

        function test_noReportShowsTheSpinner() {
            const panel = makePanel(null)
            verify(visibleChild(panel, "analysingSpinner").running)
            compare(findChild(panel, "analysingText").text, LibraryHealthCopy.analyzing)
            verify(!findChild(panel, "emptyState").visible)
            verify(!findChild(panel, "reportContent").visible)
        }

        function test_emptyReportShowsTheEmptyTexts() {
            const panel = makePanel(healthReports.empty())
            verify(findChild(panel, "emptyState").visible)
            compare(findChild(panel, "emptyTitle").text, LibraryHealthCopy.emptyTitle)
            compare(findChild(panel, "emptyMessage").text, LibraryHealthCopy.emptyMessage)
            verify(!findChild(panel, "analysingState").visible)
            verify(!findChild(panel, "reportContent").visible)
            verify(!findChild(panel, "scoreRing").visible)
        }

        function test_doneAndEscapeClose() {
            const panel = makePanel(healthReports.fixture(true), true)
            const done = findChild(panel, "doneButton")
            verify(done.visible)
            mouseClick(done)
            compare(closeSpy.count, 1)
            keyClick(Qt.Key_Escape)
            compare(closeSpy.count, 2)
        }

        function test_withoutCloseHandlerThereIsNoDone() {
            const panel = makePanel(healthReports.fixture(true), false)
            verify(!findChild(panel, "doneButton").visible)
            keyClick(Qt.Key_Escape)
            compare(closeSpy.count, 0)
        }

        function test_fixEmitsThatFinding_data() {
            return [ { tag: "with My Tags", includeMyTags: true }, { tag: "without", includeMyTags: false } ]
        }
        function test_fixEmitsThatFinding(data) {
            const panel = makePanel(healthReports.fixture(data.includeMyTags))
            const id = healthReports.firstTopId(data.includeMyTags)
            verify(id !== "")
            const gaps = findChild(content(panel), "biggestGaps")
            verify(gaps.visible)
            const row = findChild(gaps, "finding_" + id)
            const button = findChild(row, "fixButton")
            verify(button.visible)
            scrollTo(content(panel), button)
            mouseClick(button)
            compare(actionSpy.count, 1)
            compare(actionSpy.signalArguments[0][0], id)
        }

        function test_sectionsInPillarOrderWithAllGood() {
            const panel = makePanel(healthReports.foundationOnly(true))
            const sections = findChild(content(panel), "pillarSections")
            const order = []
            for (let i = 0; i < sections.children.length; ++i) {
                const name = sections.children[i].objectName
                if (name.startsWith("section_"))
                    order.push(name)
            }
            compare(order, ["section_foundation", "section_organization", "section_polish"])
            verify(!findChild(findChild(sections, "section_foundation"), "allGood").visible)
            verify(findChild(findChild(sections, "section_organization"), "allGood").visible)
            verify(findChild(findChild(sections, "section_polish"), "allGood").visible)
        }

        function test_dividersAndRanks() {
            const panel = makePanel(healthReports.foundationOnly(true))
            const gaps = findChild(content(panel), "biggestGaps")
            const first = findChild(gaps, "finding_duplicates")
            verify(!findChild(first, "rowDivider").visible)
            const third = findChild(gaps, "finding_missing:analysis")
            const divider = findChild(third, "rowDivider")
            verify(divider.visible)
            compare(divider.x, 54)
            // Rank 3 in its badge, the hint's text in the button's place.
            const rank = findChild(third, "rankText")
            verify(rank.visible)
            compare(rank.text, "3")
            verify(!findChild(third, "badgeSymbol").visible)
            verify(!findChild(third, "fixButton").visible)
            verify(findChild(third, "hintText").visible)
            verify(findChild(third, "hintText").text.length > 0)
            // The same finding in its pillar list: symbol, no hint, no button.
            const section = findChild(content(panel), "section_foundation")
            const plain = findChild(section, "finding_missing:analysis")
            verify(findChild(plain, "badgeSymbol").visible)
            verify(!findChild(plain, "rankText").visible)
            verify(!findChild(plain, "actionArea").visible)
        }

        function test_variantLinesInPillarRowsOnly() {
            const panel = makePanel(healthReports.foundationOnly(true))
            const gaps = findChild(content(panel), "biggestGaps")
            compare(findChild(findChild(gaps, "finding_genreVariants"), "variantLines").count, 0)
            const section = findChild(content(panel), "section_foundation")
            compare(findChild(findChild(section, "finding_genreVariants"), "variantLines").count, 3)
        }

        function test_noTopRecommendationsHasNoHeading() {
            const panel = makePanel(healthReports.foundationOnly(false))
            verify(!findChild(content(panel), "biggestGaps").visible)
            verify(findChild(content(panel), "section_foundation").visible)
        }

        function test_myTagsNoteOnOrganizationOnly_data() {
            return [ { tag: "with My Tags", includeMyTags: true }, { tag: "without", includeMyTags: false } ]
        }
        function test_myTagsNoteOnOrganizationOnly(data) {
            const panel = makePanel(healthReports.fixture(data.includeMyTags))
            const cards = findChild(content(panel), "pillarCards")
            const shown = []
            for (const pillar of ["foundation", "organization", "polish"]) {
                const card = findChild(cards, "pillar_" + pillar)
                verify(card, pillar)
                if (findChild(card, "myTagsNote").visible)
                    shown.push(pillar)
            }
            compare(shown, data.includeMyTags ? [] : ["organization"])
        }

        function test_barIsAtLeastSixWide() {
            const panel = makePanel(healthReports.foundationOnly(true))
            const card = findChild(findChild(content(panel), "pillarCards"), "pillar_foundation")
            compare(findChild(card, "pillarBarFill").width, 6)
            const full = findChild(findChild(content(panel), "pillarCards"), "pillar_polish")
            compare(findChild(full, "pillarBarFill").width, findChild(full, "pillarBar").width)
        }

        function test_ringClampsTheArcNotTheLabel_data() {
            return [
                { tag: "below", score: -5, arc: false, sweep: 0 },
                { tag: "half", score: 50, arc: true, sweep: 180 },
                { tag: "above", score: 120, arc: true, sweep: 360 }
            ]
        }
        function test_ringClampsTheArcNotTheLabel(data) {
            const ring = createTemporaryObject(ringComponent, top, { score: data.score })
            const arc = findChild(ring, "scoreArc")
            compare(arc.visible, data.arc)
            compare(arc.sweep, data.sweep)
            compare(findChild(ring, "ringScore").text, String(data.score))
            compare(ring.Accessible.name, "Library Health " + data.score + " of 100")
        }

        function test_narrowLayoutsStack() {
            const panel = makePanel(healthReports.fixture(true))
            panel.anchors.fill = undefined
            panel.width = 480
            panel.height = 760
            const c = content(panel)
            tryVerify(() => !findChild(c, "scoreSummary").wide)
            verify(!findChild(c, "pillarCards").wide)
            const row = findChild(findChild(findChild(c, "biggestGaps"), "finding_" + healthReports.firstTopId(true)),
                                  "findingRow")
            // A row stacks once its badge, texts and button no longer fit side by side.
            panel.width = 360
            tryVerify(() => !row.wide)
            const action = findChild(row, "actionArea")
            compare(action.x, 12 + 42)
            verify(action.y > findChild(row, "findingTexts").y)
            panel.width = 820
            tryVerify(() => findChild(c, "pillarCards").wide)
            verify(findChild(c, "scoreSummary").wide)
            verify(row.wide)
        }
    }
}
