import QtQuick
import QtQuick.Controls
import QtTest
import TavrinUI

// The review's cards and rows on fixture values: folding, menus, hover,
// callbacks, the removal row's file size and the count capsule's digits.
Item {
    id: scene
    width: 900
    height: 600

    Component {
        id: trackHeaderComponent
        ReviewTrackCardHeader {
            width: 860
            title: "Intro"
            rowCount: 3
            tile: Component { Rectangle { color: "gray" } }
        }
    }
    Component {
        id: libraryHeaderComponent
        ReviewLibraryChangesCardHeader { width: 860; rowCount: 3 }
    }
    Component {
        id: entryRowComponent
        ReviewEntryRow {
            width: 860
            description: "Rating: 3 \u2192 4"
            iconName: "star.fill"
            iconTint: Theme.yellow
            swatch: "#ff0000"
            timeText: "12:04"
            touchesFile: true
        }
    }
    Component {
        id: removalRowComponent
        RemovalSummaryRow {
            width: 860
            title: "Track"
            artist: "Artist"
            reason: "duplicate"
            path: "/Music/Set/track.mp3"
            hasLocalFile: true
            showsFileSize: true
        }
    }
    Component {
        id: sliceComponent
        ReviewCardSlice { width: 600; height: 40 }
    }
    Component {
        id: iconComponent
        ReviewRowIcon { systemName: "trash"; tint: Theme.red }
    }
    Component {
        id: capsuleComponent
        ReviewCountCapsule {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "ReviewCards"
        when: windowShown

        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, scene, { target: target, signalName: signalName })
        }
        function menuItem(menu, name) {
            for (let i = 0; i < menu.count; ++i) {
                const entry = menu.itemAt(i)
                if (entry && entry.objectName === name)
                    return entry
            }
            return null
        }

        function test_headerClickTogglesAndChevronTurns() {
            const header = createTemporaryObject(trackHeaderComponent, scene, { expanded: true })
            const toggles = spy(header, "toggleRequested")
            const chevron = findChild(header, "chevron")
            compare(chevron.rotation, 0)
            // Empty space between the texts and the capsule counts too.
            const capsule = findChild(header, "countCapsule")
            mouseClick(header, capsule.mapToItem(header, 0, 0).x - 20, header.height / 2)
            compare(toggles.count, 1)
            header.expanded = false
            tryCompare(chevron, "rotation", -90)
            compare(header.implicitHeight, 80)
            compare(header.Accessible.name, "Intro, 3 changes")
            compare(header.Accessible.description, "Expand")
            compare(findChild(header, "headerSubtitle").text, "Unknown Artist")
            compare(findChild(capsule, "countText").text, "3 changes")
        }

        function test_trackCardMenu_data() {
            return [
                { tag: "open, three rows", expanded: true, rows: 3, toggle: "Collapse",
                  discard: "Discard All 3 Changes for This Track" },
                { tag: "shut, one row", expanded: false, rows: 1, toggle: "Expand",
                  discard: "Discard This Track\u2019s Change" },
            ]
        }
        function test_trackCardMenu(data) {
            const header = createTemporaryObject(trackHeaderComponent, scene,
                                                 { expanded: data.expanded, rowCount: data.rows })
            const toggles = spy(header, "toggleRequested")
            const atOnce = spy(header, "toggleWithoutAnimationRequested")
            const discards = spy(header, "discardRequested")
            const menu = findChild(header, "trackCardMenu")
            mouseClick(header, 300, header.height / 2, Qt.RightButton)
            tryVerify(() => menu.opened)
            compare(menuItem(menu, "toggleItem").text, data.toggle)
            compare(menuItem(menu, "discardItem").text, data.discard)
            mouseClick(menuItem(menu, "discardItem"))
            compare(discards.count, 1)
            compare(toggles.count, 0)
            tryVerify(() => !menu.visible)
            mouseClick(header, 300, header.height / 2, Qt.RightButton)
            tryVerify(() => menu.opened)
            mouseClick(menuItem(menu, "toggleItem"))
            compare(atOnce.count, 1)
            compare(toggles.count, 0)
        }

        function test_libraryHeaderHasNoMenu() {
            const header = createTemporaryObject(libraryHeaderComponent, scene, { expanded: false })
            const toggles = spy(header, "toggleRequested")
            mouseClick(header, 300, header.height / 2, Qt.RightButton)
            compare(toggles.count, 0)
            verify(!findChild(header, "trackCardMenu"))
            compare(header.Accessible.name, "Library changes, 3")
            mouseClick(header, 300, header.height / 2)
            compare(toggles.count, 1)
        }

        function test_rowHoverShowsDeleteWithoutMovingTheLayout() {
            const row = createTemporaryObject(entryRowComponent, scene, { y: 100 })
            const del = findChild(row, "deleteEntryButton")
            const time = findChild(row, "timeText")
            const background = findChild(row, "hoverBackground")
            const timeX = time.mapToItem(row, 0, 0).x
            compare(del.opacity, 0)
            verify(!background.visible)
            // The gap before the time text is part of the row.
            mouseMove(row, timeX - 40, row.height / 2)
            tryVerify(() => row.isHovering)
            // Shown once the row kept still under the pointer for a moment.
            tryCompare(del, "opacity", 1)
            verify(background.visible)
            compare(time.mapToItem(row, 0, 0).x, timeX)
            compare(row.implicitHeight, 40)
            mouseMove(scene, 5, 5)
            tryVerify(() => !row.isHovering)
            compare(del.opacity, 0)
        }

        function test_rowDeletesOnce_data() {
            return [ { tag: "button" }, { tag: "menu" } ]
        }
        function test_rowDeletesOnce(data) {
            const row = createTemporaryObject(entryRowComponent, scene, { y: 100 })
            const deletes = spy(row, "deleteRequested")
            if (data.tag === "button") {
                mouseMove(row, 100, row.height / 2)
                mouseMove(findChild(row, "deleteEntryButton"))
                mouseClick(findChild(row, "deleteEntryButton"))
            } else {
                mouseClick(row, 100, row.height / 2, Qt.RightButton)
                const menu = findChild(row, "rowMenu")
                tryVerify(() => menu.opened)
                compare(menuItem(menu, "deleteEntryItem").text, "Delete Entry")
                mouseClick(menuItem(menu, "deleteEntryItem"))
            }
            compare(deletes.count, 1)
        }

        // After a delete the next row slides under the resting pointer: a
        // quick second click there must not delete it.
        function test_rowSlidingUnderThePointerTakesNoClickAtOnce() {
            const row = createTemporaryObject(entryRowComponent, scene, { y: 300 })
            const deletes = spy(row, "deleteRequested")
            const del = findChild(row, "deleteEntryButton")
            const at = del.mapToItem(scene, del.width / 2, del.height / 2)
            mouseMove(scene, at.x, at.y - 200)
            row.y = 100
            tryVerify(() => row.isHovering)
            mouseClick(scene, at.x, at.y - 200)
            compare(deletes.count, 0)
            tryCompare(del, "opacity", 1)
            mouseClick(scene, at.x, at.y - 200)
            compare(deletes.count, 1)
        }

        function test_unmarkCallsOnce() {
            const row = createTemporaryObject(removalRowComponent, scene, { showsFileSize: false })
            const unflags = spy(row, "unflagRequested")
            mouseClick(findChild(row, "unflagButton"))
            compare(unflags.count, 1)
            compare(findChild(row, "removalTitle").text, "Track")
            compare(findChild(row, "removalArtist").text, "\u00B7 Artist")
        }

        function test_fileSizeReadOnlyWhenAsked_data() {
            return [
                { tag: "sizes off", showsFileSize: false, hasLocalFile: true },
                { tag: "no local file", showsFileSize: true, hasLocalFile: false },
            ]
        }
        function test_fileSizeReadOnlyWhenAsked(data) {
            const row = createTemporaryObject(removalRowComponent, scene,
                                              { showsFileSize: data.showsFileSize, hasLocalFile: data.hasLocalFile })
            wait(0)
            compare(row.fileSize.readCount, 0)
            verify(row.detailText.indexOf("\u2026/Set/track.mp3") >= 0)
        }

        function test_fileSizeFollowsThePath() {
            // This file is a file that exists.
            const own = decodeURIComponent(Qt.resolvedUrl("tst_reviewcards.qml").toString().replace("file://", ""))
            const row = createTemporaryObject(removalRowComponent, scene, { path: own, reason: "" })
            compare(row.detailText, "\u2026/qml/tst_reviewcards.qml")
            tryVerify(() => row.sizeText !== "")
            compare(row.detailText, "\u2026/qml/tst_reviewcards.qml \u00B7 " + row.sizeText)
            compare(row.fileSize.readCount, 1)
            row.path = "/Music/Set/other.mp3"
            compare(row.sizeText, "")
            compare(row.detailText, "\u2026/Set/other.mp3")
        }

        function test_metrics() {
            const slice = createTemporaryObject(sliceComponent, scene, { rowDivider: true, headerDivider: true })
            const row = findChild(slice, "rowDivider")
            compare(row.x, 52)
            compare(row.width, 600 - 52 - 16)
            const under = findChild(slice, "headerDivider")
            compare(under.x, 16)
            compare(under.width, 600 - 32)
            const icon = createTemporaryObject(iconComponent, scene)
            compare(icon.implicitWidth, 26)
            compare(icon.implicitHeight, 26)
            compare(ReviewCardStyle.tileSize, 56)
            compare(ReviewCardStyle.cornerRadius, 16)
        }

        function test_capsuleDigitsShareOneWidth() {
            const nine = createTemporaryObject(capsuleComponent, scene, { text: "9 changes" })
            const ten = createTemporaryObject(capsuleComponent, scene, { text: "10 changes" })
            const one = createTemporaryObject(capsuleComponent, scene, { text: "1 changes" })
            const digit = findChild(nine, "countText").digitWidth
            verify(digit > 0)
            compare(ten.implicitWidth - nine.implicitWidth, digit)
            compare(one.implicitWidth, nine.implicitWidth)
            compare(nine.implicitHeight, findChild(nine, "countText").implicitHeight + 6)
        }
    }
}
