import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin

// The deck over a real main model on seven tracks (T7 in front): drags, keys,
// the exit queue, undo during an exit, the notice, the locks and the bar; then
// mouse and keys mixed, as a DJ works. No test hands the keys to the deck.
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
        id: t
        name: "SwipeDeck"
        when: windowShown

        property var view: null
        property var deck: null

        function init() {
            const state = deckTest.makeAppState()
            verify(state !== null)
            view = createTemporaryObject(deckComponent, host, { mainModel: state })
            deck = view.controller
            deck.noticeTimeoutMs = 7000
            tryVerify(() => findChild(view, "card_T7") !== null)
            waitForRendering(view)
        }

        // Pictures of the states for a person to look at (TAVRIN_SHOTS_DIR set).
        function shot(name) {
            const dir = deckTest.shotsDir()
            if (dir !== "")
                grabImage(view).save(dir + "/" + name + ".png")
        }

        // No card is leaving and no swipe is asked or queued: whatever a key
        // started has ended, however slow the machine.
        function settled() {
            wait(0)  // a swipe queued at the last commit is issued now
            tryVerify(() => deck.swipeCommandID === "" && deck.exitingTrackID === "", 5000)
        }

        function topCard() { return findChild(view, "card_" + view.mainModel.deckQueue.deckIDs[0]) }

        function drag(dx, dy, delay) {
            const card = topCard()
            mouseDrag(card, card.width / 2, card.height / 2, dx, dy, Qt.LeftButton, Qt.NoModifier, delay === undefined ? -1 : delay)
        }

        // The cards below the top one lie under the same point; only the top
        // card's menu may open, or a playlist chosen there goes to another track.
        function test_rightClickOpensOnlyTheTopCardsMenu() {
            const card = topCard()
            mouseClick(card, card.width / 2, card.height / 2, Qt.RightButton)
            tryVerify(() => findChild(card, "cardContextMenu").opened)
            const ids = view.mainModel.deckQueue.deckIDs
            for (let i = 1; i < ids.length; ++i) {
                const below = findChild(view, "card_" + ids[i])
                const menu = below !== null ? findChild(below, "cardContextMenu") : null
                verify(menu === null || !menu.opened, ids[i])
            }
            findChild(card, "cardContextMenu").close()
        }

        function test_dragRightKeeps() {
            drag(320, 0)
            tryVerify(() => JSON.stringify(deckTest.completed()) === JSON.stringify(["T7"]), 2000)
            tryVerify(() => view.mainModel.deckQueue.deckIDs[0] === "T6")
        }

        function test_dragRightShowsKeepStampMidway() {
            const card = topCard()
            mousePress(card, card.width / 2, card.height / 2)
            mouseMove(card, card.width / 2 + 30, card.height / 2)
            mouseMove(card, card.width / 2 + 100, card.height / 2)
            tryVerify(() => findChild(card, "keepStamp").opacity > 0.99)
            compare(findChild(card, "sortOutStamp").opacity, 0)
            mouseRelease(card, card.width / 2 + 100, card.height / 2, Qt.LeftButton, Qt.NoModifier, 300)
        }

        function test_dragLeftKeepsThePendingReason() {
            deckTest.markDuplicate("T7")
            drag(-320, 0)
            tryVerify(() => JSON.stringify(deckTest.completed()) === JSON.stringify(["T7"]), 2000)
            compare(deckTest.pendingRemoval("T7"), 2)
        }

        function test_dragUpIsLater() {
            drag(0, -320)
            tryVerify(() => view.mainModel.deckQueue.deckIDs[0] === "T6", 2000)
            compare(deckTest.completed(), [])
            verify(view.mainModel.deckQueue.queueIDs.indexOf("T7") === view.mainModel.deckQueue.queueIDs.length - 1)
        }

        function test_leaningUpSpringsBack() {
            const card = topCard()
            drag(50, -60, 60)
            tryCompare(card, "offsetX", 0, 1500)
            tryCompare(card, "offsetY", 0, 1500)
            compare(view.mainModel.deckQueue.deckIDs[0], "T7")
            compare(deckTest.completed(), [])
        }

        function test_keys_data() {
            return [
                { tag: "right keeps", key: Qt.Key_Right, mods: Qt.NoModifier, keeps: true },
                { tag: "return keeps", key: Qt.Key_Return, mods: Qt.NoModifier, keeps: true },
                { tag: "shift-right keeps", key: Qt.Key_Right, mods: Qt.ShiftModifier, keeps: true },
                { tag: "ctrl-right is a chord", key: Qt.Key_Right, mods: Qt.ControlModifier, keeps: false },
                { tag: "alt-right is a chord", key: Qt.Key_Right, mods: Qt.AltModifier, keeps: false },
                { tag: "meta-right is a chord", key: Qt.Key_Right, mods: Qt.MetaModifier, keeps: false },
            ]
        }
        function test_keys(data) {
            keyClick(data.key, data.mods)
            wait(0)
            if (data.keeps)
                tryVerify(() => JSON.stringify(deckTest.completed()) === JSON.stringify(["T7"]), 2000)
            else
                compare(deck.swipeCommandID, "")
        }

        // The commit moves the leaving card from the top; it must not report
        // the swipe a second time (usage counted twice, a second undo step).
        function test_aSwipeIsReportedOnce_data() {
            return [
                { tag: "keep", key: Qt.Key_Right, text: "" },
                { tag: "sort out", key: Qt.Key_X, text: "x" },
                { tag: "later", key: Qt.Key_Up, text: "" },
            ]
        }
        function test_aSwipeIsReportedOnce(data) {
            keyClick(data.text !== "" ? data.text : data.key)
            tryVerify(() => view.mainModel.deckQueue.deckIDs[0] === "T6", 2000)
            settled()
            compare(deckTest.swipeEventIDs(), data.tag === "later" ? [] : ["T7"])
            compare(deckTest.journalLines().length, data.tag === "sort out" ? 1 : 0)
        }

        function test_autoRepeatPassesBy() {
            verify(!deckTest.sendAutoRepeat(view, Qt.Key_Right, ""))
            compare(deck.swipeCommandID, "")
        }

        function test_ratingAndColourKeys() {
            keyClick("4")
            compare(deckTest.rating("T7"), 4)
            keyClick("0")
            compare(deckTest.rating("T7"), 0)
            keyClick("6")
            compare(deckTest.rating("T7"), 0)
        }

        // Each press made during an exit acts once, on its own card, in order.
        function test_threeKeysInOneExitActOnThreeCards() {
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Right)
            tryVerify(() => JSON.stringify(deckTest.completed()) === JSON.stringify(["T5", "T7"]), 5000)
            settled()
            compare(deckTest.completed(), ["T5", "T7"])
            compare(view.mainModel.deckQueue.deckIDs[0], "T4")
            compare(view.mainModel.deckQueue.queueIDs[view.mainModel.deckQueue.queueIDs.length - 1], "T6")
        }

        function test_undoBeforeTheExitEndsRecordsNoKeep() {
            keyClick("3")
            keyClick(Qt.Key_Right)
            keyClick("u")
            settled()
            compare(deckTest.completed(), [])
            compare(view.mainModel.deckQueue.deckIDs[0], "T7")
            compare(deckTest.rating("T7"), 1)
        }

        function test_helpOverlay() {
            keyClick("?")
            const overlay = findChild(view, "helpOverlay")
            tryCompare(overlay, "opacity", 1)
            keyClick(Qt.Key_Right)
            compare(deck.swipeCommandID, "")
            keyClick(Qt.Key_Escape)
            tryCompare(overlay, "visible", false)
            keyClick("?")
            tryCompare(overlay, "opacity", 1)
            mouseClick(overlay, 10, 10)
            tryCompare(overlay, "visible", false)
        }

        // Opened under a still pointer, the overlay hides what hovered beneath it.
        function test_helpOverlayHidesTheTooltipBeneath() {
            const star = findChild(topCard(), "star3")
            mouseMove(star)
            tryVerify(() => star.ToolTip.toolTip.visible && star.ToolTip.toolTip.opacity === 1, 5000)
            keyClick("?")
            tryCompare(findChild(view, "helpOverlay"), "opacity", 1)
            tryVerify(() => !star.ToolTip.toolTip.visible)
            keyClick(Qt.Key_Escape)
            tryCompare(findChild(view, "helpOverlay"), "visible", false)
        }

        function test_failingWriteShowsTheBanner() {
            deckTest.setFailingWrites(true)
            keyClick("4")
            const banner = findChild(view, "noticeBanner")
            tryCompare(banner, "opacity", 1)
            shot("notice")
            compare(findChild(banner, "noticeText").text,
                    "Couldn't save the change. Check disk space and write access for the Change List.")
            compare(deckTest.announcements().length, 1)
            // A click in the margin below the box dismisses too.
            mouseClick(banner, banner.width / 2, banner.height - 6)
            tryCompare(banner, "visible", false)
            compare(deck.hasNotice, false)

            keyClick("5")
            tryCompare(banner, "opacity", 1)
            const first = deck.noticeID
            deckTest.showNotice("A newer notice")
            verify(deck.noticeID !== first)
            compare(deckTest.announcements().length, 3)
            // A late dismissal of the first leaves the newer one.
            deck.dismissNotice(first)
            verify(deck.hasNotice)
            // Its own count, shortened, ends it.
            deck.noticeTimeoutMs = 40
            tryCompare(deck, "hasNotice", false, 2000)
        }

        function test_presenceLockSwallowsKeys() {
            keyClick("?")
            verify(deckTest.lockByCompanion())
            const lock = findChild(view, "presenceLock")
            tryCompare(lock, "opacity", 1)
            compare(findChild(view, "presenceTitle").text, "iPad Is Working")
            deck.closeHelpOverlay()
            tryCompare(findChild(view, "helpOverlay"), "visible", false)
            shot("presence-lock")
            deck.showHelpOverlay = true
            keyClick(Qt.Key_Escape)
            verify(deck.showHelpOverlay)
            deck.closeHelpOverlay()
            tryCompare(findChild(view, "helpOverlay"), "visible", false)
            keyClick(Qt.Key_Right)
            compare(deck.swipeCommandID, "")
            mouseClick(findChild(view, "continueHere"))
            tryCompare(lock, "visible", false)
            keyClick(Qt.Key_Right)
            tryVerify(() => JSON.stringify(deckTest.completed()) === JSON.stringify(["T7"]), 2000)
        }

        function test_applyLockSwallowsKeys() {
            keyClick("?")
            deckTest.setUndoingApply(true)
            const lock = findChild(view, "applyLock")
            tryCompare(lock, "opacity", 1)
            compare(findChild(view, "applyLockTitle").text, "Undoing Last Apply\u2026")
            deck.showHelpOverlay = false
            tryCompare(findChild(view, "helpOverlay"), "visible", false)
            shot("apply-lock")
            deck.showHelpOverlay = true
            keyClick(Qt.Key_Escape)
            verify(deck.showHelpOverlay)
            deckTest.setUndoingApply(false)
            keyClick(Qt.Key_Escape)
            verify(!deck.showHelpOverlay)
        }

        function test_tutorialOverTheDeck() {
            deckTest.requestTutorial()
            tryVerify(() => findChild(view, "deckTutorial") !== null)
            const tutorial = findChild(view, "deckTutorial")
            tryCompare(findChild(view, "tutorialOverlay"), "opacity", 1)
            compare(tutorial.step, 1)
            compare(findChild(tutorial, "demoTitle").text, "Title 7")
            compare(findChild(tutorial, "demoArtist").text, "Artist 7")
            shot("tutorial-1")
            keyClick(Qt.Key_Right)
            compare(tutorial.step, 2)
            mouseClick(findChild(tutorial, "tutorialNext"))
            compare(deck.tutorialStep, 3)
            // A click leaves the keys with the deck.
            keyClick(Qt.Key_Left)
            compare(tutorial.step, 2)
            mouseClick(findChild(tutorial, "tutorialBack"))
            compare(deck.tutorialStep, 1)
            keyClick(Qt.Key_Escape)
            verify(!deck.showTutorial)
            compare(deckTest.tutorialVersion(), 1)
            compare(deckTest.completed(), [])
            tryVerify(() => findChild(view, "deckTutorial") === null)
        }

        function test_actionBar() {
            const undo = findChild(view, "undoButton")
            verify(!undo.enabled)
            mouseClick(findChild(view, "keepButton"))
            tryVerify(() => JSON.stringify(deckTest.completed()) === JSON.stringify(["T7"]), 2000)
            verify(undo.enabled)
            mouseClick(undo)
            tryVerify(() => JSON.stringify(deckTest.completed()) === JSON.stringify([]))
            compare(view.mainModel.deckQueue.deckIDs[0], "T7")
        }

        function test_heldSortOutOffersTheReasons() {
            const button = findChild(view, "sortOutButton")
            // Held by the mouse: the reasons open while the button is down and stay after it is let go.
            mousePress(button)
            // Made at the first hold.
            tryVerify(() => findChild(view, "removalReasonMenu") !== null, 5000)
            const menu = findChild(view, "removalReasonMenu")
            tryCompare(menu, "opened", true, 5000)
            mouseRelease(button)
            verify(menu.opened)
            const item = findChild(view, "reasonDefective")
            verify(item.visible)
            // Each reason with its symbol.
            compare(["reasonUnwanted", "reasonDefective", "reasonDuplicate"].map(name => findChild(view, name).icon.name),
                    ["trash", "exclamationmark.triangle", "doc.on.doc"])
            mouseClick(item)
            tryVerify(() => JSON.stringify(deckTest.completed()) === JSON.stringify(["T7"]), 2000)
            compare(deckTest.pendingRemoval("T7"), 1)
        }

        // A card that was behind comes to the front with none of its editors
        // made: the genre key still opens its field there, and Return writes.
        function test_genreKeyOnACardThatWasBehind() {
            keyClick(Qt.Key_Right)
            settled()
            compare(view.mainModel.deckQueue.deckIDs[0], "T6")
            const card = topCard()
            keyClick(Qt.Key_E)
            tryVerify(() => findChild(card, "genrePopover") !== null && findChild(card, "genrePopover").opened)
            const field = findChild(card, "genreField")
            tryVerify(() => field.activeFocus)
            field.selectAll()
            for (const c of "Dub")
                keyClick(c)
            keyClick(Qt.Key_Return)
            tryVerify(() => !findChild(card, "genrePopover").visible)
            verify(deckTest.journalLines().some(line => line.startsWith("setGenre|T6|Dub|")), deckTest.journalLines().join(", "))
        }

        // The empty deck is made when the last card goes and gone when one comes back.
        function test_emptyDeckAndBack() {
            verify(findChild(view, "emptyDeck") === null)
            for (let i = 0; i < 20 && !deck.deckEmpty; ++i) {
                keyClick(Qt.Key_Right)
                settled()
            }
            verify(deck.deckEmpty)
            tryVerify(() => findChild(view, "emptyDeck") !== null && findChild(view, "emptyDeck").visible)
            compare(findChild(view, "emptyDeckMessage").text, deck.emptyDeckMessage)
            keyClick(Qt.Key_U)
            tryVerify(() => !deck.deckEmpty, 5000)
            tryVerify(() => findChild(view, "emptyDeck") === null)
            tryVerify(() => topCard() !== null && topCard().visible)
            keyClick(Qt.Key_Right)
            tryVerify(() => findChild(view, "emptyDeck") !== null && findChild(view, "emptyDeck").visible, 5000)
        }

        function test_shiftOOpensTheLookUpOnTheTopCard() {
            keyClick(Qt.Key_O, Qt.ShiftModifier)
            const popover = findChild(topCard(), "enrichmentPopover")
            tryVerify(() => popover.opened)
            compare(deckTest.textInputSources(), ["card.enrich"])
            tryVerify(() => {
                const message = findChild(popover.contentItem, "enrichmentMessage")
                return message !== null && message.visible && message.text === deckTest.noCatalogueText()
            })
            keyClick(Qt.Key_Escape)
            tryVerify(() => !popover.visible)
            compare(deckTest.textInputSources(), [])
            verify(view.mainModel.deckQueue.deckIDs[0] === "T7")  // Escape closed the panel and swiped nothing
        }
    }

    // Twenty tracks, ten "Deep House" in front and ten "Tech House" behind:
    // filters that replace every card on show, then keys, as a DJ works.
    TestCase {
        name: "SwipeDeckWholeDeckReplaced"
        when: windowShown

        property var view: null
        property var state: null

        function init() {
            state = deckTest.makeTwoGenreAppState()
            verify(state !== null)
            view = createTemporaryObject(deckComponent, host, { mainModel: state })
            tryVerify(() => findChild(view, "card_T20") !== null)
            tryVerify(() => view.firstFrame.shown)
            waitForRendering(view)
        }

        function bar() { return findChild(view, "filterBar") }
        function keysBack() { tryVerify(() => view.Window.activeFocusItem === findChild(view, "deckKeys")) }

        // The card Qt Quick paints last at a point of the stack: the highest z,
        // and of equal ones the later child.
        function drawnAt(stack, x, y) {
            let best = null
            for (let i = 0; i < stack.children.length; ++i) {
                const c = stack.children[i]
                if (c.trackID === undefined || !c.visible)
                    continue
                const p = stack.mapToItem(c, x, y)
                if (c.contains(p) && (best === null || c.z >= best.z))
                    best = c
            }
            return best
        }

        // The model's front card is the one drawn on top, at full width, and
        // the one a half drag on the stack moves.
        function verifyFrontDrawnOnTop() {
            const stack = findChild(view, "cardStack")
            const front = state.deckQueue.deckIDs[0]
            tryVerify(() => findChild(view, "card_" + front) !== null)
            waitForRendering(view)
            const cx = stack.width / 2
            const cy = stack.height / 2
            const drawn = drawnAt(stack, cx, cy)
            verify(drawn !== null)
            compare(drawn.trackID, front)
            verify(drawn.isTop)
            compare(drawn.width, findChild(view, "card_" + front).width)
            for (let i = 0; i < stack.children.length; ++i) {
                const c = stack.children[i]
                if (c.trackID !== undefined && c !== drawn)
                    verify(c.width < drawn.width, c.trackID + " is as wide as the front card")
            }
            mousePress(stack, cx, cy)
            for (let step = 1; step <= 6; ++step)
                mouseMove(stack, cx + 10 * step, cy, 20)
            verify(drawn.offsetX > 30, "the front card did not follow: " + drawn.offsetX)
            for (let i = 0; i < stack.children.length; ++i) {
                const c = stack.children[i]
                if (c.trackID !== undefined && c !== drawn)
                    compare(c.offsetX, 0, c.trackID + " moved under the front card")
            }
            for (let step = 5; step >= 0; --step)
                mouseMove(stack, cx + 10 * step, cy, 20)
            wait(100)
            mouseRelease(stack, cx, cy)
            tryCompare(drawn, "offsetX", 0, 3000)
            compare(state.deckQueue.deckIDs[0], front)
            return front
        }

        function typeInOmnibox(text) {
            mouseClick(findChild(bar(), "omniboxField"))
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function chooseSuggestion(title) {
            let row = null
            tryVerify(() => {
                for (let i = 0; ; ++i) {
                    const candidate = findChild(bar(), "suggestion_" + i)
                    if (candidate === null)
                        return false
                    if (candidate.modelData.title === title) {
                        row = candidate
                        return candidate.visible && candidate.width > 0
                    }
                }
            })
            waitForRendering(row)
            mouseClick(row)
        }
        // The pointer leaves what it clicked, as a hand would: a control under
        // it that goes with the cards would otherwise open its tool tip with
        // no window left, which logs a warning.
        function moveAway() { mouseMove(host, host.width - 2, host.height - 2) }
        function filterTechHouseBySearch() {
            typeInOmnibox("tech")
            chooseSuggestion("Genre: Tech House")
            moveAway()
        }
        function filterTechHouseByBPMPopover() {
            mouseClick(findChild(bar(), "filterPill"))
            const menu = findChild(bar(), "filterMenu")
            tryVerify(() => menu.opened)
            const bpmMenu = findChild(menu, "bpmMenu")
            let opener = null
            for (let i = 0; i < menu.count; ++i)
                if (menu.itemAt(i).subMenu === bpmMenu)
                    opener = menu.itemAt(i)
            verify(opener !== null)
            mouseClick(opener)
            tryVerify(() => bpmMenu.opened)
            const custom = findChild(bpmMenu, "customRange")
            tryVerify(() => custom.visible && custom.width > 0)
            mouseClick(custom)
            const popover = findChild(bar(), "bpmPopover")
            tryVerify(() => popover !== null && popover.opened)
            // The range it offers (120 to 128) holds the Tech House tracks only.
            mouseClick(findChild(popover.contentItem, "applyBPM"))
            tryVerify(() => !popover.visible)
            moveAway()
        }
        function reset() {
            const button = findChild(bar(), "resetFilters")
            tryVerify(() => button.visible)
            mouseClick(button)
            moveAway()
            tryVerify(() => state.deckQueue.deckIDs[0] === "T20", 5000)
        }

        function test_frontCardDrawnOnTopAfterEveryCardChanged_data() {
            return [ { tag: "search" }, { tag: "bpm popover" } ]
        }
        function test_frontCardDrawnOnTopAfterEveryCardChanged(data) {
            const filter = data.tag === "search" ? filterTechHouseBySearch : filterTechHouseByBPMPopover
            compare(verifyFrontDrawnOnTop(), "T20")
            filter()
            tryVerify(() => state.deckQueue.deckIDs[0] === "T10", 5000)
            verifyFrontDrawnOnTop()
            if (data.tag === "search") {
                keyClick(Qt.Key_Escape)
                keysBack()
            }
            keyClick(Qt.Key_Right)
            tryVerify(() => deckTest.completed().indexOf("T10") >= 0, 5000)
            tryVerify(() => state.deckQueue.deckIDs[0] === "T9", 5000)
            reset()
            verifyFrontDrawnOnTop()
            filter()
            tryVerify(() => state.deckQueue.deckIDs[0] === "T9", 5000, "front " + state.deckQueue.deckIDs[0] + ", field \"" + findChild(bar(), "omniboxField").text + "\"")
            if (data.tag === "search") {
                keyClick(Qt.Key_Escape)
                keyClick(Qt.Key_Escape)
            }
            keysBack()
            const front = verifyFrontDrawnOnTop()
            keyClick("4")
            compare(deckTest.journalLines(), ["setRating|" + front + "|4|0"])
        }

        // Ten presses inside the first card's exit: ten sort-outs, one per card, in deck order.
        function test_tenKeysInOneExit() {
            const expected = state.deckQueue.queueIDs.slice(0, 10)
            for (let i = 0; i < 10; ++i)
                keyClick("x")
            tryVerify(() => deckTest.journalLines().length === 10, 20000)
            tryVerify(() => view.controller.swipeCommandID === "" && view.controller.exitingTrackID === "", 5000)
            compare(deckTest.journalLines().map(line => line.split("|").slice(0, 2).join("|")),
                    expected.map(id => "removeTrack|" + id))
            compare(state.deckQueue.deckIDs[0], "T10")
            verifyFrontDrawnOnTop()
        }
    }

    // Every track playable, My Tags on: one click on each kind of control,
    // then the keys must still be the deck's.
    TestCase {
        name: "SwipeDeckMouseThenKeys"
        when: windowShown

        property var view: null
        property var state: null

        function init() {
            state = deckTest.makeAppStateWithAudio()
            verify(state !== null)
            view = createTemporaryObject(deckComponent, host, { mainModel: state })
            tryVerify(() => findChild(view, "card_T7") !== null)
            waitForRendering(view)
        }

        // Made anew, as each switch to the tab makes it: the front card first,
        // the cards behind it and the tags right after, and a key acts at once.
        function test_deckMadeAnewTakesAKeyAtOnce() {
            view.destroy()
            wait(0)
            view = createTemporaryObject(deckComponent, host, { mainModel: state })
            verify(findChild(view, "card_T7") !== null)
            keyClick(Qt.Key_Right)
            tryVerify(() => JSON.stringify(deckTest.completed()) === JSON.stringify(["T7"]), 2000)
            tryVerify(() => state.deckQueue.deckIDs[0] === "T6")
            const ids = state.deckQueue.deckIDs
            for (let i = 1; i < ids.length; ++i)
                tryVerify(() => findChild(view, "card_" + ids[i]) !== null, 5000, ids[i])
            const tags = findChild(findChild(view, "card_T6"), "myTags")
            tryVerify(() => tags.children.length > 1)
        }

        // A person's click: the application runs between the press and the
        // release, as it does for a real mouse.
        function click(item, x, y) {
            mousePress(item, x, y)
            wait(50)
            mouseRelease(item, x, y)
        }
        // The deck takes the keys back once the click is over.
        function keysBack() { tryVerify(() => view.Window.activeFocusItem === findChild(view, "deckKeys")) }
        function frontCard() { return findChild(view, "card_" + state.deckQueue.deckIDs[0]) }
        function trackCard() { return findChild(frontCard(), "trackCard") }
        function chip(name) {
            const walk = (item) => {
                if (item.isActive !== undefined && item.name === name)
                    return item
                for (let i = 0; i < item.children.length; ++i) {
                    const found = walk(item.children[i])
                    if (found)
                        return found
                }
                return null
            }
            return walk(findChild(trackCard(), "myTagsScroll").contentItem)
        }
        function strip() {
            deckTest.giveWaveform(trackCard().model)
            const bar = findChild(trackCard(), "waveformSeekBar")
            tryVerify(() => bar.visible && bar.width > 0)
            return bar
        }

        function test_keysAfterAClick_data() {
            return [
                { tag: "action bar" }, { tag: "play" }, { tag: "star" }, { tag: "colour swatch" },
                { tag: "tag chip" }, { tag: "removal mark" },
            ]
        }
        function test_keysAfterAClick(data) {
            const card = trackCard()
            switch (data.tag) {
            case "action bar":
                click(findChild(view, "laterButton"))
                tryVerify(() => state.deckQueue.deckIDs[0] === "T6", 3000)
                break
            case "play":
                click(findChild(card, "playButton"))
                compare(state.player.ownerTrackID, "T7")
                break
            case "star":
                click(findChild(card, "starRating"), 28 * 3 + 14, 14)
                compare(deckTest.rating("T7"), 4)
                break
            case "colour swatch":
                click(findChild(card, "colorSwatches"), 14, 14)
                verify(deckTest.journalLines()[0].startsWith("setColor|T7|"))
                break
            case "tag chip":
                click(chip("Dark"))
                verify(deckTest.journalLines()[0].startsWith("addTag|T7|101"))
                break
            case "removal mark":
                deckTest.markDuplicate("T7")
                const unmark = findChild(card, "unmarkButton")
                tryVerify(() => unmark.visible)
                click(unmark)
                compare(deckTest.pendingRemoval("T7"), -1)
                break
            }
            const kept = state.deckQueue.deckIDs[0]
            keysBack()
            keyClick(Qt.Key_Right)
            tryVerify(() => deckTest.completed().indexOf(kept) >= 0, 3000)
            tryVerify(() => state.deckQueue.deckIDs[0] !== kept)
            const sortedOut = state.deckQueue.deckIDs[0]
            keyClick("x")
            tryVerify(() => deckTest.pendingRemoval(sortedOut) === 0, 3000)
        }

        // Space is play and pause on the deck, never a second press of the button.
        function test_spaceAfterClickingSortOut() {
            click(findChild(view, "sortOutButton"))
            tryVerify(() => state.deckQueue.deckIDs[0] === "T6", 3000)
            compare(deckTest.journalLines().length, 1)
            keysBack()
            for (const playing of [true, false, true]) {
                keyClick(Qt.Key_Space)
                compare(state.player.isPlaying, playing, "after Space, owner " + state.player.ownerTrackID + " error " + state.player.lastPlaybackError)
            }
            compare(state.player.ownerTrackID, "T6")
            compare(state.deckQueue.deckIDs[0], "T6")
            compare(deckTest.journalLines().length, 1)
        }

        function test_waveformClickAndScrubSeekAndNeverSwipe() {
            const bar = strip()
            mouseClick(bar, bar.width * 0.3, bar.height / 2)
            compare(state.player.ownerTrackID, "T7")
            compare(deckTest.engineSeeks(), [90000])
            deckTest.answerLength(300000)
            mouseDrag(bar, bar.width * 0.2, bar.height / 2, bar.width * 0.4, 0)
            const last = deckTest.engineSeeks().slice(-1)[0]
            verify(Math.abs(last - 180000) < 3000, last)
            compare(frontCard().offsetX, 0)
            compare(state.deckQueue.deckIDs[0], "T7")
            compare(deckTest.completed(), [])
            compare(deckTest.journalLines(), [])
        }

        function test_cardDragFromTheWaveformSwipesWithoutSeeking() {
            const bar = strip()
            mouseDrag(bar, bar.width / 2, bar.height / 2, 0, -320)
            tryVerify(() => state.deckQueue.deckIDs[0] === "T6", 3000)
            compare(deckTest.engineSeeks(), [])
            verify(!state.player.ownerTrackID)
        }
    }
}
