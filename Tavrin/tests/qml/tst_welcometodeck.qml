import QtQuick
import QtQuick.Controls
import QtTest
import TavrinUI
import Tavrin

// The first load as a newcomer makes it: the pointer rests on "Load Library"
// while the working copy comes, and the deck replaces the welcome screen.
Item {
    id: host
    width: 1340
    height: 900

    Component {
        id: deckComponent
        SwipeDeckView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "WelcomeToDeck"
        when: windowShown

        // The button's tool tip is still waiting out its delay when the screen
        // goes; it must not open afterwards with no window left.
        function test_loadButtonsToolTipGoesWithTheWelcomeScreen() {
            const state = deckTest.makeAppStateBeforeLoad()
            verify(state !== null)
            const view = createTemporaryObject(deckComponent, host, { mainModel: state })
            tryVerify(() => findChild(view, "loadButton") !== null)
            const button = findChild(view, "loadButton")
            waitForRendering(view)
            mouseMove(button)
            tryVerify(() => button.hovered)
            deckTest.loadWorkingCopy()
            tryVerify(() => findChild(view, "card_T7") !== null)
            wait(Theme.tooltipDelay + 300)
        }
    }
}
