import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin

// One track card over a real main model (seven tracks, T7 with a hot cue at
// 65.4 s of 300 s and an audio file, playlist P1 holding it), a real Change
// List in a temporary folder and a fake audio engine.
Item {
    id: host
    width: 1000
    height: 760

    Component {
        id: cardComponent
        TrackCardView {
            x: 20
            y: 20
            trackID: "T7"
            title: ""
            artist: ""
            coverSource: ""
            removalReason: -1
            cardWidth: 760
            artworkSize: 240
            isTop: true
            compactHeader: false
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        id: t
        name: "TrackCard"
        when: windowShown

        property var state: null
        property var card: null
        property var ended: null

        function init() {
            state = deckTest.makeAppStateWithAudio()
            verify(state !== null)
            card = createTemporaryObject(cardComponent, host, { mainModel: state })
            ended = createTemporaryObject(spyComponent, host, { target: card, signalName: "editingEnded" })
            waitForRendering(card)
        }

        function entries() { return deckTest.journalLines() }
        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        function editTitle(keys) {
            mouseDoubleClickSequence(findChild(card, "cardTitle"))
            const field = findChild(card, "titleField")
            tryVerify(() => field.visible && field.activeFocus)
            compare(deckTest.textInputSources(), ["card.title"])
            field.selectAll()
            keys(field)
            return field
        }

        function test_titleCommitsTrimmedOnReturn() {
            editTitle(field => { type("  New  "); keyClick(Qt.Key_Return) })
            compare(entries(), ["setTitle|T7|New|Title 7"])
            verify(!findChild(card, "titleField").visible)
            verify(ended.count >= 1)
            compare(deckTest.textInputSources(), [])
        }

        function test_titleEditsThatWriteNothing_data() {
            return [
                { tag: "escape", keys: () => { type("Other"); keyClick(Qt.Key_Escape) } },
                { tag: "empty", keys: () => { keyClick(Qt.Key_Delete); keyClick(Qt.Key_Return) } },
                { tag: "unchanged", keys: () => { keyClick(Qt.Key_End); keyClick(Qt.Key_Return) } },
                { tag: "click elsewhere", keys: () => { type("Other"); mouseClick(card, card.width - 10, card.height - 10) } },
            ]
        }
        function test_titleEditsThatWriteNothing(data) {
            editTitle(data.keys)
            tryVerify(() => !findChild(card, "titleField").visible)
            compare(entries(), [])
            verify(ended.count >= 1)
            compare(deckTest.textInputSources(), [])
        }

        function test_genrePopoverCommitsOnReturn() {
            mouseClick(findChild(card, "genreChip"))
            const popover = findChild(card, "genrePopover")
            tryVerify(() => popover.opened)
            const field = findChild(card, "genreField")
            tryVerify(() => field.activeFocus)
            compare(deckTest.textInputSources(), ["card.genre"])
            type("Techno")
            keyClick(Qt.Key_Return)
            tryVerify(() => !popover.visible)
            compare(entries(), ["setGenre|T7|Techno|"])
            compare(deckTest.textInputSources(), [])
            verify(ended.count >= 1)
        }

        function test_starsAndSwatchesAppend() {
            const stars = findChild(card, "starRating")
            mouseClick(stars, 28 * 3 + 14, stars.height / 2)
            const swatches = findChild(card, "colorSwatches")
            mouseClick(swatches, 14, 14)
            const lines = entries()
            compare(lines.length, 2)
            verify(lines[0].startsWith("setRating|T7|4|"))
            verify(lines[1].startsWith("setColor|T7|"))
        }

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
            return walk(findChild(card, "myTagsScroll").contentItem)
        }

        function test_tagChipAddsAndASecondClickCancels() {
            const dark = chip("Dark")
            verify(dark !== null)
            mouseClick(dark)
            compare(entries().length, 1)
            verify(entries()[0].startsWith("addTag|T7|101"))
            tryVerify(() => dark.isPending)
            // Taking it back coalesces the pending add away.
            mouseClick(dark)
            compare(entries(), [])
            tryVerify(() => !dark.isPending && !dark.isActive)
        }

        function openMenu() {
            mouseClick(card, 40, card.height - 40, Qt.RightButton)
            // Made at the first right-click.
            const menu = findChild(card, "cardContextMenu")
            tryVerify(() => menu.opened)
            return menu
        }

        function test_sortOutItemsAndUnmark() {
            const removed = createTemporaryObject(spyComponent, host, { target: card, signalName: "removeRequested" })
            let menu = openMenu()
            verify(!findChild(card, "unmarkItem").visible)
            findChild(card, "sortOutItem_2").triggered()
            compare(removed.count, 1)
            compare(removed.signalArguments[0][0], 2)
            menu.close()
            tryVerify(() => !menu.visible)
            compare(findChild(card, "removalMark").text, "")
            deckTest.markDuplicate("T7")
            // The mark names the reason with the word the Change List uses.
            tryCompare(findChild(card, "removalMark"), "text", "Sorted Out \u00B7 Duplicate")
            menu = openMenu()
            verify(findChild(card, "unmarkItem").visible)
            findChild(card, "unmarkItem").triggered()
            compare(deckTest.pendingRemoval("T7"), -1)
        }

        // Opens the context menu's "Add to Playlist" with the mouse; its rows by text.
        function openPlaylistMenu() {
            const menu = openMenu()
            const sub = findChild(card, "cardPlaylistMenu")
            let entry = null
            for (let i = 0; i < menu.count; ++i)
                if (menu.itemAt(i).subMenu === sub)
                    entry = menu.itemAt(i)
            verify(entry !== null)
            compare(entry.text, "Add to Playlist")
            mouseClick(entry)
            tryVerify(() => sub.opened)
            // Rows added as it opens are laid out with the next frame.
            waitForRendering(sub.contentItem)
            const rows = {}
            for (let i = 0; i < sub.count; ++i)
                rows[sub.itemAt(i).text] = sub.itemAt(i)
            return { menu: sub, rows: rows }
        }
        function closeMenu() {
            const menu = findChild(card, "cardContextMenu")
            menu.close()
            tryVerify(() => !menu.visible)
        }
        function choosePlaylist(name) {
            const add = openPlaylistMenu()
            verify(add.rows[name] !== undefined, name)
            mouseClick(add.rows[name])
            tryVerify(() => !add.menu.visible)
        }

        function test_duplicatePlaylistAsksFirst_data() {
            return [
                { tag: "add anyway", button: "addAnywayButton", lines: ["addToPlaylist|T7|P1|dup-ok"] },
                { tag: "cancel", button: "cancelDuplicateButton", lines: [] },
            ]
        }
        function test_duplicatePlaylistAsksFirst(data) {
            verify(openPlaylistMenu().rows["Warm Up"].checkmark)
            closeMenu()
            choosePlaylist("Warm Up")
            const alert = findChild(card, "duplicatePlaylistAlert")
            tryVerify(() => alert.opened)
            compare(alert.title, "Track Is Already in \u201CWarm Up\u201D")
            compare(entries(), [])
            mouseClick(findChild(alert, data.button))
            tryVerify(() => !alert.visible)
            compare(entries(), data.lines)
        }

        function test_firstPlaylistAdditionIsNew() {
            const add = openPlaylistMenu()
            verify(!add.rows["Peak Time"].checkmark)
            verify(add.rows["Recently Used"] === undefined)
            closeMenu()
            choosePlaylist("Peak Time")
            compare(entries(), ["addToPlaylist|T7|P2|new"])
            // Now first among the recent ones, and checked: the pending add counts.
            const again = openPlaylistMenu()
            compare(again.menu.itemAt(0).text, "Recently Used")
            compare(again.menu.itemAt(1).text, "Peak Time")
            verify(again.menu.itemAt(1).checkmark)
        }

        function test_playButtonArmsAutoPlay() {
            mouseMove(findChild(card, "artworkBlock"))
            const play = findChild(card, "playButton")
            tryVerify(() => play.opacity === 1)
            mouseClick(play)
            verify(state.player.autoPlayArmed)
            compare(state.player.ownerTrackID, "T7")
        }

        // The tooltip on screen, as the pointer shows it.
        function shownTip(item) {
            tryVerify(() => item.ToolTip.toolTip.visible && item.ToolTip.toolTip.opacity === 1, 5000)
            return item.ToolTip.toolTip.text
        }

        // A tooltip tells what a click does now, also while it is shown.
        function test_tooltipsFollowTheState() {
            mouseMove(findChild(card, "artworkBlock"))
            const play = findChild(card, "playButton")
            tryVerify(() => play.opacity === 1)
            mouseMove(play)
            compare(shownTip(play), "Play (Space)")
            mouseClick(play)
            verify(state.player.isPlaying)
            compare(shownTip(play), "Pause (Space)")
            mouseClick(play)
            verify(!state.player.isPlaying)
            compare(shownTip(play), "Play (Space)")

            // T7 has one star: its star clears it, then sets it again.
            const star = findChild(card, "star1")
            mouseMove(star)
            compare(shownTip(star), "Clear rating (0)")
            mouseClick(star)
            compare(deckTest.rating("T7"), 0)
            compare(shownTip(star), "1 star \u00B7 Key 1")
        }

        function test_seekingOnTheStrip() {
            // Not loaded: a click at 30 % starts the track there.
            const bar = findChild(card, "fallbackSeekBar")
            mouseClick(bar, bar.width * 0.3, bar.height / 2)
            compare(state.player.ownerTrackID, "T7")
            verify(state.player.autoPlayArmed)
            compare(deckTest.engineSeeks(), [90000])
            // Loaded: clicks seek, a drag off the left edge seeks to the start.
            deckTest.answerLength(300000)
            mouseClick(bar, bar.width * 0.5, bar.height / 2)
            compare(deckTest.engineSeeks().slice(-1), [150000])
            mouseDrag(bar, bar.width * 0.5, bar.height / 2, -bar.width * 0.5 - 20, 0)
            compare(deckTest.engineSeeks().slice(-1), [0])
        }

        function test_hotCueMarkerJumps() {
            deckTest.giveWaveform(card.model)
            const strip = findChild(card, "waveformSeekBar")
            tryVerify(() => strip.visible && findChild(strip, "cueMarker_0") !== null)
            card.model.togglePlayback()
            deckTest.answerLength(300000)
            const head = findChild(findChild(strip, "cueMarker_0"), "cueMarkerHead")
            mouseClick(head)
            compare(deckTest.engineSeeks().slice(-1), [65400])  // 0.218 of 300 s
            waitForRendering(card)
            const dir = deckTest.shotsDir()
            if (dir !== "")
                grabImage(card).save(dir + "/track-card-playing.png")
        }

        function test_sourcesGoWithTheCard() {
            mouseDoubleClickSequence(findChild(card, "cardTitle"))
            tryVerify(() => findChild(card, "titleField").activeFocus)
            compare(deckTest.textInputSources(), ["card.title"])
            card.destroy()
            tryVerify(() => deckTest.textInputSources().length === 0)
        }

        function test_unwritableChangeListShowsTheNotice_data() {
            return [
                { tag: "title", edit: () => editTitle(field => { type("New"); keyClick(Qt.Key_Return) }) },
                { tag: "stars", edit: () => {
                    const stars = findChild(card, "starRating")
                    mouseClick(stars, 28 * 3 + 14, stars.height / 2)
                } },
                { tag: "swatch", edit: () => mouseClick(findChild(card, "colorSwatches"), 14, 14) },
                { tag: "my tag", edit: () => mouseClick(chip("Dark")) },
                { tag: "playlist", edit: () => choosePlaylist("Peak Time") },
            ]
        }
        function test_unwritableChangeListShowsTheNotice(data) {
            deckTest.setFailingWrites(true)
            data.edit()
            compare(deckTest.noticeText(), "Couldn't save the change. Check disk space and write access for the Change List.")
            compare(entries(), [])
            verify(!findChild(card, "titleField").visible)
            deckTest.setFailingWrites(false)
        }
    }
}
