import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin

// Each menu built from data, opened and used five times in a row with the
// mouse over a library with playlist folders (Sets/Peak, Sets/Sub): every
// opening shows the whole menu again.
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
    Component {
        id: cardComponent
        TrackCardView {
            x: 20
            y: 240
            trackID: "T3"
            title: ""
            artist: ""
            coverSource: ""
            removalReason: -1
            cardWidth: 560
            artworkSize: 160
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
        name: "MenuReopen"
        when: windowShown

        readonly property int times: 5
        property var state: null

        function init() {
            state = barTest.makeAppState()
            verify(state !== null)
        }

        // The rows as text, a folder as "title[rows]", a divider as "-".
        function outline(menu) {
            const rows = []
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (item.subMenu)
                    rows.push(item.subMenu.title + "[" + outline(item.subMenu) + "]")
                else
                    rows.push(item.text === undefined ? "-" : item.text)
            }
            return rows.join("|")
        }
        function row(menu, text) {
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (item.text === text || (item.subMenu && item.subMenu.title === text))
                    return item
            }
            return null
        }
        function openFrom(pill, menu) {
            mouseClick(pill)
            tryVerify(() => menu.opened)
            waitForRendering(menu.contentItem)
        }
        function choose(menu, path) {
            let current = menu
            for (let i = 0; i < path.length - 1; ++i) {
                const entry = row(current, path[i])
                verify(entry !== null, path[i])
                mouseClick(entry)
                current = entry.subMenu
                tryVerify(() => current.opened)
                waitForRendering(current.contentItem)
            }
            const item = row(current, path[path.length - 1])
            verify(item !== null, path[path.length - 1])
            mouseClick(item)
            tryVerify(() => !menu.visible)
        }

        function test_scopeMenu() {
            const bar = createTemporaryObject(barComponent, host, { appState: state })
            const menu = findChild(bar, "scopeMenu")
            const picks = [[["Sets", "Peak"], "playlist:11"], [["Warmup"], "playlist:12"],
                           [["Sets", "Entire Folder \u201CSets\u201D"], "playlist:10"]]
            let first = ""
            for (let n = 0; n < times; ++n) {
                openFrom(findChild(bar, "scopePill"), menu)
                const shown = outline(menu)
                if (n === 0) {
                    first = shown
                    compare(shown, "All Tracks|-|Sets[Entire Folder \u201CSets\u201D|-|Peak]|Warmup")
                }
                compare(shown, first)
                const pick = picks[n % picks.length]
                choose(menu, pick[0])
                compare(barTest.criteria(), [pick[1]])
            }
        }

        function test_sortMenu() {
            const bar = createTemporaryObject(barComponent, host, { appState: state })
            const menu = findChild(bar, "sortMenu")
            const ctl = bar.controller
            for (let n = 0; n < times; ++n) {
                openFrom(findChild(bar, "sortPill"), menu)
                compare(outline(menu), ctl.sortLabels.join("|"))
                verify(menu.itemAt(ctl.sortIndex).checkmark)
                const pick = (n + 1) % menu.count
                choose(menu, [menu.itemAt(pick).text])
                compare(ctl.sortIndex, pick)
            }
        }

        function test_filterMenu() {
            const bar = createTemporaryObject(barComponent, host, { appState: state })
            let first = ""
            for (let n = 0; n < times; ++n) {
                mouseClick(findChild(bar, "filterPill"))
                // Made at its first opening.
                const menu = findChild(bar, "filterMenu")
                tryVerify(() => menu.opened)
                waitForRendering(menu.contentItem)
                const shown = outline(menu)
                if (n === 0) {
                    first = shown
                    verify(shown.indexOf("Genre[House|Techno]") >= 0, shown)
                    verify(shown.indexOf("Has Tag[Mood[") >= 0, shown)
                }
                compare(shown, first)
                const genre = n % 2 ? "Techno" : "House"
                choose(menu, ["Genre", genre])
                compare(barTest.criteria(), ["genre:" + genre.toLowerCase()])
                waitForRendering(bar)
                mouseClick(findChild(bar, "resetFilters"))
                compare(barTest.criteria(), [])
            }
        }

        function test_addToPlaylistMenu() {
            verify(barTest.addPendingToPlaylist("T3", "11"))
            const menu = createTemporaryObject(addMenuComponent, host, { appState: state, trackID: "T3" })
            const spy = createTemporaryObject(spyComponent, t, { target: menu, signalName: "selected" })
            const picks = [[["Sets", "Peak"], "11", true], [["Warmup"], "12", true]]
            for (let n = 0; n < times; ++n) {
                menu.popup(host, 600, 40)
                tryVerify(() => menu.opened)
                waitForRendering(menu.contentItem)
                compare(outline(menu), "All Playlists|Sets[Peak|Sub[]]|Warmup")
                verify(row(menu, "Sets").subMenu.itemAt(0).checkmark)
                const pick = picks[n % picks.length]
                choose(menu, pick[0])
                compare(spy.count, n + 1)
                compare(spy.signalArguments[n][0], pick[1])
                compare(spy.signalArguments[n][2], pick[2])
            }
        }

        function test_cardReasonMenu() {
            const card = createTemporaryObject(cardComponent, host, { mainModel: state })
            const removed = createTemporaryObject(spyComponent, t, { target: card, signalName: "removeRequested" })
            waitForRendering(card)
            let first = ""
            for (let n = 0; n < times; ++n) {
                mouseClick(card, 40, 40, Qt.RightButton)
                // Made at the first right-click.
                const menu = findChild(card, "cardContextMenu")
                tryVerify(() => menu.opened)
                waitForRendering(menu.contentItem)
                const shown = outline(menu)
                if (n === 0) {
                    first = shown
                    verify(shown.indexOf("Sort Out|Sort Out: Defective|Sort Out: Duplicate") > 0, shown)
                }
                compare(shown, first)
                const reason = n % 3
                mouseClick(findChild(card, "sortOutItem_" + reason))
                tryVerify(() => !menu.visible)
                compare(removed.count, n + 1)
                compare(removed.signalArguments[n][0], reason)
            }
        }
    }
}
