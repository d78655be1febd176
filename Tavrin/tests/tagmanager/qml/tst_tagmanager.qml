import QtQuick
import QtQuick.Controls
import QtTest
import TavrinUI
import Tavrin

// The tag manager window driven by clicks, keys and drags over a real main
// model; what it did is read back from the Change List file.
Item {
    id: top
    width: 200
    height: 200

    Component {
        id: sheetComponent
        TagManagerSheet {}
    }
    // Foreign text dragged inside the scene.
    Component {
        id: foreignDrag
        Rectangle {
            width: 20
            height: 20
            Drag.dragType: Drag.Internal
            readonly property string dragText: "just some text"
            Drag.mimeData: ({ "text/plain": dragText })
            Drag.keys: ["text/plain"]
        }
    }
    SignalSpy { id: recorded }

    TestCase {
        name: "TagManager"
        when: windowShown

        function makeSheet() {
            const app = tagTest.makeAppState()
            verify(app)
            const sheet = createTemporaryObject(sheetComponent, top, { app: app })
            verify(sheet)
            app.viewState.showTagManager = true
            tryVerify(() => sheet.visible)
            tryVerify(() => sheet.view.categories.length === 4)
            sheet.requestActivate()
            tryVerify(() => sheet.active)
            waitForRendering(sheet.contentItem)
            sheet.view.automaticDrag = false
            return sheet
        }

        function entries() { return tagTest.journalLines().map(line => JSON.parse(line)) }
        function summary() { return entries().map(e => e.op + " " + (e.tagID ?? "") + " " + e.value) }
        function card(sheet, categoryID) {
            const found = findChild(sheet.view, "categoryCard_" + categoryID)
            verify(found, "card " + categoryID)
            return found
        }
        function row(sheet, categoryID, tagID) {
            const found = findChild(card(sheet, categoryID), "tagRow_" + tagID)
            verify(found, "row " + tagID)
            return found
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
            for (const ch of text)
                keyClick(ch)
        }
        function replaceText(text) {
            keyClick(Qt.Key_A, Qt.ControlModifier)
            typeText(text)
        }

        function test_windowFollowsTheFlagAndHoldsTheKeyboard() {
            const app = tagTest.makeAppState()
            const sheet = createTemporaryObject(sheetComponent, top, { app: app })
            verify(!sheet.visible)
            compare(tagTest.textInputSources(), [])
            app.viewState.showTagManager = true
            tryVerify(() => sheet.visible)
            compare(sheet.minimumWidth, 760)
            compare(sheet.minimumHeight, 560)
            compare(sheet.width, 1120)
            compare(sheet.height, 720)
            // The deck's keys stay off while shown, even without a focused field.
            compare(tagTest.textInputSources(), ["tagmanager"])
            mouseClick(findChild(sheet.view, "doneButton"))
            tryVerify(() => !app.viewState.showTagManager)
            tryVerify(() => !sheet.visible)
            compare(tagTest.textInputSources(), [])
            // Escape is Done.
            app.viewState.showTagManager = true
            tryVerify(() => sheet.visible)
            sheet.requestActivate()
            tryVerify(() => sheet.active)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !app.viewState.showTagManager)
            compare(tagTest.textInputSources(), [])
            // Closing the window is Done too; a window destroyed while shown lets go.
            app.viewState.showTagManager = true
            tryVerify(() => sheet.visible)
            sheet.close()
            tryVerify(() => !app.viewState.showTagManager)
            app.viewState.showTagManager = true
            tryVerify(() => tagTest.textInputSources().length === 1)
            sheet.destroy()
            tryVerify(() => tagTest.textInputSources().length === 0)
        }

        function test_addByReturnAndByTheButton() {
            const sheet = makeSheet()
            const phase = card(sheet, "2")
            const field = findChild(phase, "addField")
            const addButton = findChild(phase, "addButton")
            mouseClick(field)
            verify(field.activeFocus)
            typeText("DEEP")
            verify(addButton.visible)
            keyClick(Qt.Key_Return)
            compare(field.text, "")
            verify(field.activeFocus)
            typeText("CLUB")
            mouseClick(addButton)
            // Spaces alone show no "Add", and Return does nothing.
            typeText("   ")
            verify(!addButton.visible)
            keyClick(Qt.Key_Return)
            const created = entries()
            compare(created.length, 2)
            compare(created.map(e => e.op), ["createTag", "createTag"])
            compare(JSON.parse(created[0].value).name, "DEEP")
            compare(JSON.parse(created[0].value).categoryID, "2")
            compare(JSON.parse(created[1].value).name, "CLUB")
            compare(created[0].trackID, "")
            // The new tags are in the card with their "new" dot.
            tryVerify(() => findChild(phase, "tagRow_" + created[1].tagID) !== null)
            verify(findChild(findChild(phase, "tagRow_" + created[1].tagID), "newDot").visible)
            compare(findChild(phase, "tagCountBadge").text, "6/50")
        }

        function test_aDuplicateIsShownOnTheCard() {
            const sheet = makeSheet()
            const phase = card(sheet, "2")
            mouseClick(findChild(phase, "addField"))
            typeText("peak")
            keyClick(Qt.Key_Return)
            const error = findChild(phase, "errorText")
            tryVerify(() => error.visible && error.text !== "")
            compare(findChild(phase, "addField").text, "peak")
            compare(tagTest.journalLines(), [])
        }

        function test_limitReachedAtFifty() {
            const sheet = makeSheet()
            const character = card(sheet, "4")
            const field = findChild(character, "addField")
            const badge = findChild(character, "tagCountBadge")
            compare(badge.text, "49/50")
            verify(field.enabled)
            // The card is taller than the window: the wheel brings its field up.
            wheelInto(field)
            mouseClick(field)
            typeText("FIFTY")
            keyClick(Qt.Key_Return)
            tryCompare(badge, "text", "50/50")
            verify(!field.enabled)
            compare(field.placeholderText, "Limit reached (50)")
            verify(Qt.colorEqual(badge.color, Theme.orange))
        }

        function test_categoryRenameByThePencil() {
            const sheet = makeSheet()
            const phase = card(sheet, "2")
            mouseClick(findChild(phase, "renameCategoryButton"))
            const editor = findChild(phase, "categoryEditor")
            tryVerify(() => editor.visible && editor.activeFocus)
            compare(editor.text, "PHASE")
            replaceText("style")
            keyClick(Qt.Key_Return)
            const error = findChild(phase, "errorText")
            tryVerify(() => error.visible)
            verify(error.text.length > 0)
            verify(editor.visible && editor.activeFocus)
            // Escape leaves the editor and keeps the error, and the window stays.
            keyClick(Qt.Key_Escape)
            verify(!editor.visible)
            verify(error.visible)
            verify(sheet.app.viewState.showTagManager)
            compare(tagTest.journalLines(), [])
            mouseClick(findChild(phase, "renameCategoryButton"))
            tryVerify(() => editor.activeFocus)
            verify(!error.visible || findChild(phase, "errorRow").opacity < 1)
            replaceText("MOMENT")
            keyClick(Qt.Key_Return)
            compare(summary(), ["renameTag 2 MOMENT"])
            tryCompare(findChild(phase, "categoryName"), "text", "MOMENT")
        }

        function test_tagRenameByDoubleClick() {
            const sheet = makeSheet()
            const build = row(sheet, "2", "2001")
            mouseDoubleClickSequence(findChild(build, "tagChip"))
            const editor = findChild(build, "tagEditor")
            tryVerify(() => editor.visible && editor.activeFocus)
            replaceText("BUILDUP")
            keyClick(Qt.Key_Return)
            compare(summary(), ["renameTag 2001 BUILDUP"])
            tryVerify(() => !editor.visible)
        }

        function test_menuMoves_data() {
            return [
                { tag: "up", item: "menuMoveUp", index: 1, value: "1" },
                { tag: "down", item: "menuMoveDown", index: 1, value: "3" },
                { tag: "top", item: "menuMoveToTop", index: 2, value: "1" },
                { tag: "bottom", item: "menuMoveToBottom", index: 1, value: "4" }
            ]
        }
        function test_menuMoves(data) {
            const sheet = makeSheet()
            const ids = ["2000", "2001", "2002", "2003"]
            const target = row(sheet, "2", ids[data.index])
            mouseClick(target, target.width / 2, target.height / 2, Qt.RightButton)
            const menu = findChild(target, "tagMenu")
            tryVerify(() => menu.opened)
            const item = findChild(target, data.item)
            verify(item.enabled)
            mouseClick(item)
            compare(summary(), ["moveTag " + ids[data.index] + " " + data.value])
            tryVerify(() => !menu.visible)
        }

        function test_menuItemsDisabledAtTheEnds_data() {
            return [
                { tag: "first", tagID: "2000", disabled: ["menuMoveUp", "menuMoveToTop"] },
                { tag: "last", tagID: "2003", disabled: ["menuMoveDown", "menuMoveToBottom"] }
            ]
        }
        function test_menuItemsDisabledAtTheEnds(data) {
            const sheet = makeSheet()
            const target = row(sheet, "2", data.tagID)
            mouseClick(target, target.width / 2, target.height / 2, Qt.RightButton)
            tryVerify(() => findChild(target, "tagMenu").opened)
            for (const name of ["menuMoveUp", "menuMoveDown", "menuMoveToTop", "menuMoveToBottom"])
                compare(findChild(target, name).enabled, data.disabled.indexOf(name) < 0, name)
            findChild(target, "tagMenu").close()
        }

        function dragRow(from, to) {
            const start = from.mapToItem(null, 40, from.height / 2)
            const end = to.mapToItem(null, 40, to.height / 2)
            const window = from.Window.window
            mousePress(from, 40, from.height / 2)
            const steps = 8
            for (let i = 1; i <= steps; ++i)
                mouseMove(from, 40 + (end.x - start.x) * i / steps, from.height / 2 + (end.y - start.y) * i / steps, -1,
                          Qt.LeftButton)
            mouseRelease(from, 40 + end.x - start.x, from.height / 2 + end.y - start.y)
        }

        function test_dragReorders() {
            const sheet = makeSheet()
            dragRow(row(sheet, "2", "2000"), row(sheet, "2", "2002"))
            compare(summary(), ["moveTag 2000 3"])
            // Now 2001, 2002, 2000, 2003: the fourth onto the second.
            tryVerify(() => findChild(card(sheet, "2"), "tagList").children[3].tagID === "2003")
            dragRow(row(sheet, "2", "2003"), row(sheet, "2", "2002"))
            compare(summary(), ["moveTag 2000 3", "moveTag 2003 2"])
        }

        function test_refusedDrops() {
            const sheet = makeSheet()
            // Onto itself.
            const peak = row(sheet, "2", "2002")
            mousePress(peak, 40, peak.height / 2)
            for (let i = 1; i <= 6; ++i)
                mouseMove(peak, 40 + 4 * i, peak.height / 2, -1, Qt.LeftButton)
            mouseRelease(peak, 64, peak.height / 2)
            // From another card.
            dragRow(row(sheet, "1", "1000"), row(sheet, "2", "2001"))
            // Foreign text.
            const target = row(sheet, "2", "2001")
            const foreign = createTemporaryObject(foreignDrag, target)
            foreign.x = 30
            foreign.y = 2
            foreign.Drag.active = true
            foreign.Drag.drop()
            compare(tagTest.journalLines(), [])
            compare(findChild(card(sheet, "2"), "errorText").text, "")
        }

        function test_deleteConfirmedCancelledAndPending() {
            const sheet = makeSheet()
            recorded.clear()
            recorded.target = sheet.model
            recorded.signalName = "usageRecorded"
            tryVerify(() => sheet.model.usage["1000"] === 3)
            const alert = findChild(sheet.view, "deleteAlert")
            // Cancel writes nothing.
            mouseClick(findChild(row(sheet, "1", "1000"), "deleteTagButton"))
            tryVerify(() => alert.opened)
            compare(findChild(alert.contentItem, "deleteTitle").text, "Delete Tag \u201CAFRO\u201D?")
            compare(findChild(alert.contentItem, "deleteMessage").text,
                    "Removes the tag from 3 tracks. It\u2019s only deleted when you apply. "
                    + "Until then you can undo it in the Review tab.")
            mouseClick(findChild(alert.contentItem, "deleteCancel"))
            tryVerify(() => !alert.visible)
            compare(tagTest.journalLines(), [])
            compare(recorded.count, 0)
            // The smart playlist that filters by PEAK is named.
            mouseClick(findChild(row(sheet, "2", "2002"), "deleteTagButton"))
            tryVerify(() => alert.opened)
            verify(findChild(alert.contentItem, "deleteMessage").text.endsWith(
                       "\n\nThe intelligent playlist \u201CPeak Time\u201D filters by this tag. Check it in rekordbox after applying."))
            mouseClick(findChild(alert.contentItem, "deleteConfirm"))
            tryVerify(() => !alert.visible)
            compare(summary(), ["deleteTag 2002 "])
            compare(recorded.count, 1)
            compare(recorded.signalArguments[0][0], "tag_delete")
            tryVerify(() => findChild(card(sheet, "2"), "tagRow_2002") === null)
            // A pending creation is withdrawn with its uses.
            const phase = card(sheet, "2")
            mouseClick(findChild(phase, "addField"))
            typeText("TEMP")
            keyClick(Qt.Key_Return)
            const created = entries()[1]
            compare(created.op, "createTag")
            tagTest.tagTrack("T4", created.tagID)
            compare(entries().length, 3)
            const temp = () => findChild(card(sheet, "2"), "tagRow_" + created.tagID)
            tryVerify(() => temp() !== null)
            mouseClick(findChild(temp(), "deleteTagButton"))
            tryVerify(() => alert.opened)
            mouseClick(findChild(alert.contentItem, "deleteConfirm"))
            compare(summary(), ["deleteTag 2002 "])
            compare(recorded.count, 2)
        }

        function test_refusedDeleteShowsOnItsCard() {
            const sheet = makeSheet()
            const alert = findChild(sheet.view, "deleteAlert")
            mouseClick(findChild(row(sheet, "2", "2001"), "deleteTagButton"))
            tryVerify(() => alert.opened)
            tagTest.setUndoing(true)
            mouseClick(findChild(alert.contentItem, "deleteConfirm"))
            tryVerify(() => !alert.visible)
            compare(findChild(card(sheet, "2"), "errorText").text, "Undo in progress. Wait a moment.")
            compare(findChild(card(sheet, "1"), "errorText").text, "")
            compare(tagTest.journalLines(), [])
            tagTest.setUndoing(false)
        }

        function test_deleteRefusals_data() {
            return [
                { tag: "category", id: "2", text: "Categories can only be renamed. rekordbox has exactly four." },
                { tag: "unknown", id: "777", text: "This tag doesn\u2019t exist (anymore)." }
            ]
        }
        function test_deleteRefusals(data) {
            const sheet = makeSheet()
            compare(sheet.model.actions.deleteTag(data.id), data.text)
            compare(tagTest.journalLines(), [])
        }

        function test_bannerTurnsMyTagsOn() {
            const sheet = makeSheet()
            const banner = findChild(sheet.view, "disabledBanner")
            verify(!banner.visible)
            tagTest.setMyTagsEnabled(false)
            tryVerify(() => banner.visible)
            const button = findChild(banner, "reenableButton")
            tryVerify(() => button.width > 0 && button.x >= 0)
            waitForRendering(banner)
            mouseClick(button)
            verify(tagTest.myTagsOn())
            tryVerify(() => !banner.visible)
        }

        function test_usageFollowsPendingEdits() {
            const sheet = makeSheet()
            tryVerify(() => sheet.model.usage["1000"] === 3)
            compare(findChild(row(sheet, "1", "1000"), "usageCount").text, "3")
            tagTest.tagTrack("T5", "1000")
            tryVerify(() => sheet.model.usage["1000"] === 4)
            tryCompare(findChild(row(sheet, "1", "1000"), "usageCount"), "text", "4")
        }
    }
}
