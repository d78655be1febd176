import QtQuick
import QtTest
import TavrinUI

// The deck tutorial card driven as the deck drives it: the step lives outside
// the view, which asks for changes and is told of them.
Item {
    id: scene
    width: 900
    height: 800

    property int step: DeckTutorial.Keep

    Component {
        id: tutorialComponent
        DeckTutorialView {
            anchors.fill: parent
            step: scene.step
            onStepEdited: (s) => scene.step = s
        }
    }

    Item {
        id: holder
        width: 900
        height: 800
    }

    SignalSpy { id: announced; target: Announcer; signalName: "announced" }

    TestCase {
        name: "DeckTutorialView"
        when: windowShown

        property var view: null

        function make(props) {
            scene.step = DeckTutorial.Keep
            holder.width = 900
            holder.height = 800
            view = createTemporaryObject(tutorialComponent, holder, props || {})
            verify(view)
            waitForRendering(view)
            announced.clear()
            return view
        }

        function find(name) {
            const item = findChild(view, name)
            verify(item, name)
            return item
        }

        function init() {
            MotionPreference.reduceMotion = false
        }
        function cleanup() {
            MotionPreference.reduceMotion = false
        }

        function test_placeholdersAndNoAnnouncementOnShow() {
            announced.clear()
            make({ trackTitle: "  \n ", trackArtist: "" })
            compare(find("demoTitle").text, "Your First Track")
            compare(find("demoArtist").text, "Artist")
            compare(announced.count, 0)
            compare(find("tutorialTitle").text, "Swipe Right to Keep")
            verify(find("demoCoverPlaceholder").visible)
        }

        function test_buttonsMoveOneStepAndBackIsOffOnKeep() {
            make({})
            const back = find("tutorialBack")
            const next = find("tutorialNext")
            verify(!back.enabled)
            mouseClick(back)
            compare(scene.step, DeckTutorial.Keep)
            compare(next.text, "Next")
            compare(view.nextHelp, "Next step (\u23CE or \u2192)")
            mouseClick(next)
            compare(scene.step, DeckTutorial.SortOut)
            verify(back.enabled)
            mouseClick(back)
            compare(scene.step, DeckTutorial.Keep)
            compare(announced.count, 2)
            compare(announced.signalArguments[1][0],
                    "Swipe Right to Keep. Done with this track? Swipe right, press \u2192 or click Keep to move on.")
        }

        function test_startTaggingFinishesOnceAndKeepsTheStep() {
            make({})
            const finished = createTemporaryObject(spyComponent, scene, { target: view, signalName: "finish" })
            scene.step = DeckTutorial.Apply
            const next = find("tutorialNext")
            compare(next.text, "Start Tagging")
            compare(view.nextHelp, "Start tagging (\u23CE)")
            mouseClick(next)
            compare(finished.count, 1)
            compare(scene.step, DeckTutorial.Apply)
            mouseClick(find("tutorialSkip"))
            compare(finished.count, 2)
        }

        function test_sortOutNoticeUnderTheSameTitle() {
            make({ sortOutAvailable: false })
            mouseClick(find("tutorialNext"))
            compare(find("tutorialTitle").text, "Swipe Left to Sort Out")
            compare(find("tutorialBody").text,
                    "Sorting out needs a newer Tavrin on your computer. Until then, left means Later.")
            compare(announced.count, 1)
            compare(announced.signalArguments[0][0],
                    "Swipe Left to Sort Out. Sorting out needs a newer Tavrin on your computer. Until then, left means Later.")
        }

        function test_layouts_data() {
            return [
                { tag: "700x500 side by side", w: 700, h: 500, side: true, compact: true, padding: 18, max: 700, demo: 300 },
                { tag: "599x500 stacked", w: 599, h: 500, side: false, compact: true, padding: 18, max: 460, demo: -1 },
                { tag: "900x800 full", w: 900, h: 800, side: false, compact: false, padding: 24, max: 460, demo: -1 },
                { tag: "height 0 full", w: 900, h: 0, side: false, compact: false, padding: 24, max: 460, demo: -1 }
            ]
        }
        function test_layouts(data) {
            make({})
            holder.width = data.w
            holder.height = data.h
            compare(view.isSideBySide, data.side)
            compare(view.isCompactHeight, data.compact)
            compare(view.cardPadding, data.padding)
            compare(view.cardMaxWidth, data.max)
            const card = find("tutorialCard")
            verify(card.width <= data.max)
            const content = find("tutorialContent")
            compare(content.columns, data.side ? 2 : 1)
            compare(content.rowSpacing, data.compact ? 14 : 20)
            if (data.demo > 0) {
                waitForRendering(view)
                compare(find("tutorialDemo").width, data.demo)
            }
        }

        function test_accessibilitySizeIsNeverSideBySide() {
            make({ accessibilitySize: true })
            holder.width = 700
            holder.height = 500
            verify(!view.isSideBySide)
            compare(find("tutorialTitle").maximumLineCount, 3)
            compare(find("tutorialBody").maximumLineCount, 20)
        }

        function test_stepFromOutsideRestartsTheLoopAndAnnouncesOnce() {
            make({})
            const demo = find("tutorialDemo")
            tryVerify(() => demo.elapsedMs > 100)
            scene.step = DeckTutorial.Later
            verify(demo.elapsedMs < 100)
            compare(announced.count, 1)
            compare(announced.signalArguments[0][0],
                    "Not Sure? Later. Swipe up, click Later or press \u2191 to move the track to the end of the queue.")
            compare(find("laterStamp").opacity, demo.pose.stamp)
            compare(find("keepStamp").opacity, 0)
            compare(find("sortOutStamp").opacity, 0)
        }

        function test_reduceMotionStillFadesTheHeaderButNotTheDots() {
            make({})
            MotionPreference.reduceMotion = true
            verify(!view.allowsMotion)
            const demo = find("tutorialDemo")
            // Still frames: Keep pressed, the card 84 to the right.
            compare(demo.pose.x, 84)
            verify(find("demoKeep").pressed)
            scene.step = DeckTutorial.Edits
            compare(find("tutorialDot4").width, 26)
            compare(find("tutorialDot1").width, 12)
            verify(find("outgoingHeader").visible)
            compare(find("outgoingTitle").text, "Swipe Right to Keep")
            compare(find("tutorialTitle").text, "Every Edit Counts")
            tryVerify(() => !find("outgoingHeader").visible)
            compare(find("counterLabel").text, "Review (1)")
            compare(find("demoChip_Peak").color, Brand.violet)
            verify(!demo.looping)
        }

        function test_clickOnTheDimmedAreaChangesNothing() {
            make({})
            const finished = createTemporaryObject(spyComponent, scene, { target: view, signalName: "finish" })
            const edited = createTemporaryObject(spyComponent, scene, { target: view, signalName: "stepEdited" })
            mouseClick(view, 5, 5)
            mouseClick(view, view.width - 5, view.height - 5)
            compare(finished.count, 0)
            compare(edited.count, 0)
            compare(scene.step, DeckTutorial.Keep)
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
