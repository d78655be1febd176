import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin

// The filter bar over a real main model on eight tracks (Sets/Peak, Warmup,
// a smart playlist, one My Tag): keys of the omnibox, menus, chips, popovers
// and the add-to-playlist menu.
Item {
    id: host
    width: 1340
    height: 900

    Component {
        id: barComponent
        FilterBar {
            width: host.width
            cardWidth: 560
        }
    }
    Component {
        id: addMenuComponent
        PlaylistAddMenu {}
    }

    TestCase {
        id: t
        name: "FilterBar"
        when: windowShown

        property var state: null
        property var bar: null
        property var ctl: null
        property var field: null

        function init() {
            state = barTest.makeAppState()
            verify(state !== null)
            bar = createTemporaryObject(barComponent, host, { appState: state })
            ctl = bar.controller
            field = findChild(bar, "omniboxField")
            waitForRendering(bar)
        }

        function shot(name) {
            const dir = barTest.shotsDir()
            if (dir !== "")
                grabImage(host).save(dir + "/" + name + ".png")
        }

        function type(text) {
            if (!field.activeFocus)
                mouseClick(field)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_bpmQueryAddsTheRangeAndEmptiesTheField() {
            type("bpm: 120-130")
            compare(ctl.suggestions.length, 1)
            verify(findChild(bar, "suggestionPanel").visible)
            keyClick(Qt.Key_Return)
            compare(barTest.criteria(), ["bpm:120-130"])
            compare(field.text, "")
            verify(field.activeFocus)
            verify(!findChild(bar, "suggestionPanel").visible)
        }

        function test_escape_data() {
            return [
                { tag: "shown panel hides, text stays", text: "128", presses: 1, after: "128", focus: true, panel: false },
                { tag: "second escape empties and leaves", text: "128", presses: 2, after: "", focus: false, panel: false },
                { tag: "no suggestions: empties, focus stays", text: "artist:", presses: 1, after: "", focus: true, panel: false },
                { tag: "empty field: leaves", text: "", presses: 1, after: "", focus: false, panel: false },
            ]
        }

        function test_escape(data) {
            type(data.text)
            for (let i = 0; i < data.presses; ++i)
                keyClick(Qt.Key_Escape)
            compare(field.text, data.after)
            compare(field.activeFocus, data.focus)
            compare(ctl.showsSuggestionPanel, data.panel)
            compare(barTest.textInputs().indexOf("filterbar.omnibox") >= 0, data.focus)
        }

        function test_afterEscapeReturnFirstBringsThePanelBack() {
            type("128")
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Return)
            verify(ctl.showsSuggestionPanel)
            compare(barTest.criteria(), [])
            keyClick(Qt.Key_Return)
            compare(barTest.criteria(), ["bpmExact:128"])
        }

        function test_arrowsWrap() {
            type("128")
            const count = ctl.suggestions.length
            verify(count > 2)
            keyClick(Qt.Key_Up)
            compare(ctl.highlightedIndex, count - 1)
            keyClick(Qt.Key_Down)
            compare(ctl.highlightedIndex, 0)
            keyClick(Qt.Key_Down)
            compare(ctl.highlightedIndex, 1)
            compare(findChild(bar, "matchLine").text, "\u2192 3 matches")
            keyClick(Qt.Key_Up)
            compare(findChild(bar, "matchLine").text, "\u2192 1 match")
        }

        function test_matchCountText_data() {
            return [
                { tag: "none", count: 0, text: "0 matches" },
                { tag: "one", count: 1, text: "1 match" },
                { tag: "grouped", count: 1234, text: "1,234 matches" },
                { tag: "millions", count: 1234567, text: "1,234,567 matches" },
            ]
        }

        function test_matchCountText(data) {
            compare(ctl.matchCountText(data.count), data.text)
        }

        function test_hoverHighlightsARow() {
            type("128")
            waitForRendering(bar)
            const row = findChild(bar, "suggestion_2")
            verify(row.y > 0 && row.width >= 300)
            mouseMove(row, row.width / 2, row.height / 2)
            tryCompare(ctl, "highlightedIndex", 2)
            mouseClick(row)
            compare(barTest.criteria(), ["search:128"])
        }

        function test_backspaceRemovesOneChipPerKeyDown() {
            barTest.addFilter('{"genreContains":{"_0":"House"}}')
            barTest.addFilter('{"rating":{"_0":0}}')
            barTest.addFilter('{"duplicates":{}}')
            compare(ctl.chipCount, 3)
            mouseClick(field)
            keyPress(Qt.Key_Backspace)
            compare(barTest.criteria(), ["genre:house", "rating:0"])
            // A held key repeats: no further chip goes.
            barTest.sendAutoRepeat(field, Qt.Key_Backspace)
            keyRelease(Qt.Key_Backspace)
            compare(barTest.criteria(), ["genre:house", "rating:0"])
            keyClick(Qt.Key_Backspace)
            compare(barTest.criteria(), ["genre:house"])
        }

        function test_backspaceWithOnlyAScopeDoesNothing() {
            ctl.selectScope("12", "Warmup", false)
            mouseClick(field)
            keyClick(Qt.Key_Backspace)
            compare(barTest.criteria(), ["playlist:12"])
        }

        function test_folderScopeFromTheMenu() {
            const pill = findChild(bar, "scopePill")
            mouseClick(pill)
            const menu = findChild(bar, "scopeMenu")
            tryVerify(() => menu.opened)
            compare(menu.itemAt(0).text, "All Tracks")
            verify(menu.itemAt(0).checkmark)
            const sets = menu.itemAt(2).subMenu
            compare(sets.title, "Sets")
            compare(sets.itemAt(0).text, "Entire Folder \u201CSets\u201D")
            compare(sets.itemAt(2).text, "Peak")
            sets.itemAt(0).triggered()
            menu.close()
            compare(barTest.criteria(), ["playlist:10"])
            compare(barTest.scopeName(), "Folder: Sets")
            compare(findChild(bar, "scopeTitle").text, "Sets")
            compare(ctl.chipCount, 0)
            verify(!findChild(bar, "filterBadge").visible)
            verify(!findChild(bar, "chipsRow").visible)
            verify(!menu.itemAt(0).checkmark)
        }

        function test_playlistSuggestionReplacesTheScope() {
            ctl.selectScope("12", "Warmup", false)
            type("playlist: peak")
            keyClick(Qt.Key_Return)
            compare(barTest.criteria(), ["playlist:11"])
            compare(ctl.chipCount, 0)
        }

        function test_twoChipsBringTheMatchPickerFirst() {
            barTest.addFilter('{"genreContains":{"_0":"House"}}')
            const picker = findChild(bar, "combinatorPicker")
            verify(!picker.visible)
            compare(findChild(bar, "filterBadge").visible, true)
            barTest.addFilter('{"color":{"id":"3"}}')
            waitForRendering(bar)
            verify(picker.visible)
            const first = findChild(bar, "chip_genre:house")
            verify(picker.y < first.y || (picker.y === first.y && picker.x < first.x))
            const color = findChild(bar, "chip_color:3")
            compare(findChild(color, "swatch").visible, true)
            mouseClick(findChild(bar, "combinator_1"))
            compare(ctl.combinatorIndex, 1)
        }

        function test_resetKeepsTheScope() {
            ctl.selectScope("10", "Sets", true)
            barTest.addFilter('{"genreContains":{"_0":"House"}}')
            barTest.addFilter('{"rating":{"_0":0}}')
            barTest.addFilter('{"key":{"_0":"8A"}}')
            waitForRendering(bar)
            mouseClick(findChild(bar, "resetFilters"))
            compare(barTest.criteria(), ["playlist:10"])
            compare(findChild(bar, "scopeTitle").text, "Sets")
            verify(!findChild(bar, "chipsRow").visible)
        }

        function test_chipRemoveButton() {
            barTest.addFilter('{"genreContains":{"_0":"House"}}')
            barTest.addFilter('{"rating":{"_0":0}}')
            waitForRendering(bar)
            const chip = findChild(bar, "chip_genre:house")
            verify(chip.height >= 28)
            mouseClick(findChild(findChild(bar, "chip_genre:house"), "removeChip"))
            compare(barTest.criteria(), ["rating:0"])
        }

        function test_sortMenu() {
            mouseClick(findChild(bar, "sortPill"))
            const menu = findChild(bar, "sortMenu")
            tryVerify(() => menu.opened)
            compare(menu.count, 4)
            verify(menu.itemAt(0).checkmark)
            menu.itemAt(3).triggered()
            menu.close()
            compare(findChild(bar, "sortLabel").text, "BPM")
            compare(ctl.sortHelp, "Queue sort order: BPM Ascending")
        }

        function test_filterMenuAddsCriteria() {
            mouseClick(findChild(bar, "filterPill"))
            const menu = findChild(bar, "filterMenu")
            tryVerify(() => menu.opened)
            const missing = findChild(menu, "missingMenu")
            compare(missing.itemAt(6).text, "No Artwork")
            missing.itemAt(6).triggered()
            missing.itemAt(12).triggered()
            findChild(menu, "genreMenu").itemAt(0).triggered()
            findChild(menu, "bpmMenu").itemAt(5).triggered()
            menu.close()
            compare(barTest.criteria(), ["missing:artwork", "rating:0", "genre:house", "bpm:128-134"])
        }

        function test_bpmPopoverSwapsTheEnds() {
            ctl.showBPMPopover = true
            const popover = findChild(bar, "bpmPopover")
            tryVerify(() => popover.opened)
            compare(barTest.textInputs(), ["filterbar.bpmPopover"])
            compare(ctl.bpmMin, 120)
            compare(ctl.bpmMax, 128)
            ctl.bpmMin = 250
            compare(ctl.bpmMin, 200)
            ctl.bpmMax = 60
            mouseClick(findChild(bar, "applyBPM"))
            compare(barTest.criteria(), ["bpm:60-200"])
            tryVerify(() => !popover.visible)
            compare(barTest.textInputs(), [])
            // Values stay for the next time.
            compare(ctl.bpmMin, 200)
        }

        function test_datePopoverAddsTheChosenDay() {
            ctl.showDatePopover = true
            const popover = findChild(bar, "datePopover")
            tryVerify(() => popover.opened)
            ctl.setDateDraftDay(2024, 1, 10)
            mouseClick(findChild(bar, "dateModeRow").children[1])
            mouseClick(findChild(bar, "applyDate"))
            compare(barTest.criteria(), ["addedAfter:2024-01-10"])
            tryVerify(() => !popover.visible)
            compare(ctl.dateMode, 1)
        }

        function test_noInputNameStaysAfterTheBarIsGone() {
            ctl.showBPMPopover = true
            ctl.showDatePopover = true
            // All three inputs at once, which no click reaches: the point is
            // that none of them outlives the bar.
            field.forceActiveFocus()
            type("12")
            compare(barTest.textInputs().length, 3)
            bar.destroy()
            wait(0)
            compare(barTest.textInputs(), [])
        }

        function test_addMenuSectionsAndCheckmarks() {
            verify(barTest.addPendingToPlaylist("T3", "11"))
            barTest.setRecent(["12", "10", "13", "gone"])
            const menu = createTemporaryObject(addMenuComponent, host, { appState: state, trackID: "T3" })
            const spy = createTemporaryObject(signalSpyComponent, t, { target: menu, signalName: "selected" })
            menu.open()
            tryVerify(() => menu.opened)
            compare(menu.itemAt(0).text, "Recently Used")
            compare(menu.itemAt(1).text, "Warmup")
            verify(menu.itemAt(1).checkmark)
            let i = 2
            while (menu.itemAt(i).text !== "All Playlists")
                ++i
            const sets = menu.itemAt(i + 1).subMenu
            compare(sets.title, "Sets")
            compare(sets.itemAt(0).text, "Peak")
            verify(sets.itemAt(0).checkmark)
            // The loop back to Sets ends in an empty folder.
            compare(sets.itemAt(1).subMenu.title, "Sub")
            compare(sets.itemAt(1).subMenu.count, 0)
            compare(menu.itemAt(i + 2).text, "Warmup")
            compare(menu.count, i + 3)
            sets.itemAt(0).triggered()
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "11")
            compare(spy.signalArguments[0][2], true)
            menu.close()
        }

        Component {
            id: signalSpyComponent
            SignalSpy {}
        }
    }
}
