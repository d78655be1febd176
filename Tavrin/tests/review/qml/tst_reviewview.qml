import QtQuick
import QtQuick.Controls
import QtTest
import Tavrin

// The review tab on the real model and bridge: edits of every kind grouped
// into cards, deleting, discarding and unmarking, apply with its sheet and
// report, undo, dry run, discard all, and the guards while rekordbox runs.
Item {
    id: window
    width: 1340
    height: 900

    ReviewView {
        id: view
        anchors.fill: parent
        controller: ReviewController
    }

    Component {
        id: thumbComponent
        ReviewArtworkThumb {}
    }

    TestCase {
        id: test
        name: "ReviewView"
        when: windowShown

        readonly property var list: findChild(view, "reviewList")

        function shot(name) {
            if (screenshotDir === "")
                return
            wait(350)
            const image = grabImage(window)
            image.save(screenshotDir + "/" + name + ".png")
        }
        function itemsOfKind(kind) {
            const found = []
            const model = ReviewController.items
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item && item.kind === kind)
                    found.push(item)
            }
            return found
        }
        function kinds() {
            const out = []
            for (let i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                out.push(list.itemAtIndex(i).kind)
            }
            list.positionViewAtBeginning()
            return out
        }
        function delegateWith(predicate) {
            for (let i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                const item = list.itemAtIndex(i)
                if (item && predicate(item))
                    return item
            }
            return null
        }
        function openPopup(name) {
            return findChild(view, name)
        }
        function clickChild(parentItem, name) {
            const child = findChild(parentItem, name)
            verify(child, name)
            verify(child.visible, name + " visible")
            mouseClick(child)
            return child
        }

        function initTestCase() {
            tryVerify(() => reviewTest.started(), 60000, reviewTest.describe())
            if (!AppState.hasWorkingCopy)
                AppState.libraryRefresh.reloadLibraryFromView()
            tryVerify(() => AppState.hasWorkingCopy, 60000, reviewTest.describe())
            reviewTest.makeAudioFile()
            AppState.libraryRefresh.reloadLibraryFromView()
            tryVerify(() => reviewTest.hasAudioFile() && !AppState.libraryRefresh.isRefreshingLibrary, 60000, reviewTest.describe())
            tryVerify(() => ReviewController.isBuilt, 10000)
            verify(findChild(view, "emptyState").visible)
            shot("review-empty")
            verify(reviewTest.makeEdits())
            tryVerify(() => list.count > 0 && !ReviewController.isEmpty, 10000)
            tryVerify(() => ReviewController.pendingCountText.indexOf(reviewTest.entryCount() + " pending") === 0, 5000)
        }

        function test_1_cardsInOrder() {
            const k = kinds()
            compare(k[0], "libraryHeader")
            const removals = k.indexOf("removalsHeader")
            verify(removals > k.indexOf("libraryEnd"))
            verify(k.indexOf("trackHeader") > removals)
            // Newest track first: the artwork edit was the last track edit.
            const firstTrack = delegateWith(d => d.kind === "trackHeader")
            compare(firstTrack.trackID, reviewTest.trackIDs()[4])
            // The three-edit track has three rows.
            const three = delegateWith(d => d.kind === "trackHeader" && d.trackID === reviewTest.trackIDs()[0])
            compare(three.count, 3)
            shot("review-tab")
        }

        function test_1b_foldAndArtwork() {
            // Every thumbnail of a track in the library asked for its cover once, by its key.
            const requests = reviewTest.artworkRequests()
            const art = delegateWith(d => d.kind === "trackHeader" && d.trackID === reviewTest.trackIDs()[4])
            verify(art.artworkPath !== "")
            verify(requests.indexOf(art.trackID + "|" + art.artworkPath) >= 0, requests.join(", "))
            for (const key of requests)
                verify(!key.startsWith("|"), key)
            tryVerify(() => findChild(art, "artworkImage").status === Image.Ready, 5000)

            // A header click folds its card: rows shrink to nothing, the chevron turns.
            const header = delegateWith(d => d.kind === "trackHeader" && d.trackID === reviewTest.trackIDs()[0])
            const row = delegateWith(d => d.kind === "trackRow" && d.trackID === reviewTest.trackIDs()[0])
            verify(row.height > 0)
            const cardHeader = findChild(header, "cardHeader")
            mouseClick(cardHeader, cardHeader.width / 2, cardHeader.height / 2)
            tryCompare(row, "height", 0)
            tryCompare(findChild(cardHeader, "chevron"), "rotation", -90)  // its turn runs beside the fold, not with it
            const removals = delegateWith(d => d.kind === "removalsHeader")
            mouseClick(findChild(removals, "cardHeader"))
            const library = delegateWith(d => d.kind === "libraryHeader")
            mouseClick(findChild(library, "cardHeader"))
            list.positionViewAtBeginning()
            shot("review-collapsed")
            mouseClick(findChild(delegateWith(d => d.kind === "libraryHeader"), "cardHeader"))
            mouseClick(findChild(delegateWith(d => d.kind === "removalsHeader"), "cardHeader"))
            const again = findChild(delegateWith(d => d.kind === "trackHeader" && d.trackID === reviewTest.trackIDs()[0]), "cardHeader")
            mouseClick(again)
            tryVerify(() => delegateWith(d => d.kind === "trackRow" && d.trackID === reviewTest.trackIDs()[0]).height > 0)
            list.positionViewAtBeginning()
        }

        function test_1c_thumbnailKeys() {
            reviewTest.clearArtworkRequests()
            const thumb = createTemporaryObject(thumbComponent, window, { trackID: "" })
            wait(50)
            // Without a track the loader is never asked.
            verify(reviewTest.artworkRequests().every(k => !k.startsWith("|")))
            const id = reviewTest.trackIDs()[5]
            const mine = () => reviewTest.artworkRequests().filter(k => k.startsWith(id + "|"))
            thumb.trackID = id
            tryVerify(() => mine().length === 1)
            compare(mine()[0], id + "|")
            // A new artwork path is a new key: loaded again.
            thumb.artworkPath = "/nowhere/cover.jpg"
            tryVerify(() => mine().length === 2)
            compare(mine()[1], id + "|/nowhere/cover.jpg")
            tryVerify(() => findChild(thumb, "artworkImage").status !== Image.Loading)
            verify(!thumb.showsArtwork)
        }

        function test_2_deleteRowDiscardTrackUnmark() {
            // Delete the colour edit's row: hover shows its delete button.
            const before = reviewTest.entryCount()
            const row = delegateWith(d => d.kind === "trackRow" && d.trackID === reviewTest.trackIDs()[1])
            verify(row)
            mouseMove(row, row.width / 2, row.height / 2)
            const del = findChild(row, "deleteEntryButton")
            tryVerify(() => del.visible)
            mouseMove(del)
            mouseClick(del)
            tryVerify(() => reviewTest.entryCount() === before - 1, 5000)

            // Discard the three-row track through its dialog.
            const header = delegateWith(d => d.kind === "trackHeader" && d.trackID === reviewTest.trackIDs()[0])
            const cardHeader = findChild(header, "cardHeader")
            mouseClick(cardHeader, cardHeader.width / 2, cardHeader.height / 2, Qt.RightButton)
            const menu = findChild(cardHeader, "trackCardMenu")
            tryVerify(() => menu.opened)
            let discardItem = null
            for (let i = 0; i < menu.count; ++i)
                if (menu.itemAt(i) && menu.itemAt(i).objectName === "discardItem")
                    discardItem = menu.itemAt(i)
            compare(discardItem.text, "Discard All 3 Changes for This Track")
            mouseClick(discardItem)
            const dialog = findChild(view, "discardGroupConfirm")
            tryVerify(() => dialog.opened)
            compare(findChild(dialog, "alertAction").text, "Discard 3 Changes")
            verify(findChild(dialog, "alertMessage").text.indexOf(": all 3 pending changes") > 0)
            mouseClick(findChild(dialog, "alertAction"))
            tryVerify(() => reviewTest.entryCount() === before - 4, 5000, "entries: " + reviewTest.entryCount() + " of " + before + " open " + dialog.opened)
            verify(!ReviewController.hasDiscardGroupCandidate)

            // Unmark the sorted-out track, then mark it again for the apply below.
            const removal = delegateWith(d => d.kind === "removalRow")
            verify(removal)
            mouseClick(findChild(removal, "unflagButton"))
            tryVerify(() => delegateWith(d => d.kind === "removalRow") === null, 5000)
            verify(reviewTest.makeEdits())
            tryVerify(() => delegateWith(d => d.kind === "removalRow") !== null, 5000)
        }

        function test_3_guardsWhileRekordboxRuns() {
            const bar = findChild(view, "reviewActionBar")
            reviewTest.rekordboxRunning = true
            tryVerify(() => !findChild(bar, "applyButton").enabled)
            verify(findChild(bar, "quitRow").visible)
            verify(findChild(bar, "discardAllButton").enabled)
            reviewTest.rekordboxRunning = false
            tryVerify(() => findChild(bar, "applyButton").enabled)
        }

        // Return closes an alert with its only button, "OK".
        function test_3b_returnClosesAlert_data() {
            return [
                { tag: "rekordbox Is Still Running", name: "rekordboxRunningAlert", flag: "showRekordboxRunningAlert" },
                { tag: "Bridge Is Busy", name: "bridgeBusyAlert", flag: "showBridgeBusyAlert" },
                { tag: "Error", name: "errorAlert", flag: "showErrorAlert" },
            ]
        }
        function test_3b_returnClosesAlert(data) {
            ReviewController[data.flag] = true
            const alert = findChild(view, data.name)
            tryVerify(() => alert.opened)
            compare(findChild(alert, "alertCancel").text, "OK")
            verify(!findChild(alert, "alertAction").visible)
            keyClick(Qt.Key_Return)
            tryVerify(() => !alert.visible)
            verify(!ReviewController[data.flag])
        }

        // Return answers a confirmation with its action, Escape with
        // "Cancel"; an alert closed by a click leaves the next click to Apply.
        function test_3c_returnOnConfirmationAndTheNextClick() {
            const before = reviewTest.entryCount()
            const confirm = findChild(view, "applyConfirm")
            ReviewController.showApplyConfirm = true
            tryVerify(() => confirm.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !confirm.visible)
            verify(!ReviewController.showApplyConfirm)

            // "Apply Now" while rekordbox runs: its alert, nothing written.
            reviewTest.rekordboxRunning = true
            ReviewController.showApplyConfirm = true
            tryVerify(() => confirm.opened)
            keyClick(Qt.Key_Return)
            const running = findChild(view, "rekordboxRunningAlert")
            tryVerify(() => running.opened)
            verify(!confirm.visible)
            compare(reviewTest.entryCount(), before)
            reviewTest.rekordboxRunning = false

            const bar = findChild(view, "reviewActionBar")
            tryVerify(() => findChild(bar, "applyButton").enabled)
            // No wait between the two clicks: the alert is gone at once.
            mouseClick(findChild(running, "alertCancel"))
            mouseClick(findChild(bar, "applyButton"))
            const sheet = findChild(view, "applyConfirmSheet")
            tryVerify(() => sheet.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !sheet.visible)
            compare(reviewTest.entryCount(), before)
        }

        function test_4_applyReportUndo() {
            const bar = findChild(view, "reviewActionBar")
            mouseClick(findChild(bar, "applyButton"))
            const sheet = findChild(view, "applyConfirmSheet")
            tryVerify(() => sheet.opened)
            shot("apply-sheet")
            const notesBefore = ReviewController.applyNotes[1]
            verify(notesBefore.indexOf("will be moved to the Trash.") > 0)
            mouseClick(findChild(sheet, "trashToggle"))
            tryVerify(() => ReviewController.applyNotes[1].indexOf("The audio files stay on disk unchanged.") > 0)
            compare(findChild(sheet, "trashExplanation").text, "Only the collection entry goes away. Files stay.")
            mouseClick(findChild(sheet, "confirmButton"))
            const overlay = findChild(view, "busyOverlay")
            tryVerify(() => overlay.visible, 5000)
            verify(ReviewController.overlayMessage !== "")
            shot("busy-overlay")
            const report = findChild(view, "applyReportSheet")
            tryVerify(() => report.opened, 60000)
            compare(findChild(report, "reportTitle").text, "Apply Complete")
            tryVerify(() => !overlay.visible)
            shot("report-sheet")
            tryVerify(() => findChild(report, "undoLastApplyButton").visible, 10000)
            mouseClick(findChild(report, "undoLastApplyButton"))
            const undo = findChild(view, "undoConfirmSheet")
            tryVerify(() => undo.opened, 5000)
            shot("undo-sheet")
            mouseClick(findChild(undo, "confirmButton"))
            const done = findChild(view, "undoResultAlert")
            tryVerify(() => done.opened, 60000)
            verify(findChild(done, "alertMessage").text.indexOf("Back in the Change List: ") >= 0)
            // Return closes it as "OK" does.
            compare(findChild(done, "alertCancel").text, "OK")
            keyClick(Qt.Key_Return)
            tryVerify(() => !done.visible)
            tryVerify(() => reviewTest.entryCount() > 0, 10000)
            tryVerify(() => !ReviewController.isEmpty, 5000)
        }

        function test_5_historyAndNoApplyToUndo() {
            const bar = findChild(view, "reviewActionBar")
            // A click while a modal alert still fades out goes to its overlay.
            tryVerify(() => !findChild(view, "undoResultAlert").visible)
            mouseClick(findChild(bar, "historyButton"))
            tryVerify(() => ReviewController.showHistoryPopover)
            shot("history-popover")
            compare(findChild(view, "lastApplySection").visible, ReviewController.hasLastApply)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !ReviewController.showHistoryPopover)
            ReviewController.showUndoConfirm = true
            const panel = findChild(view, "noApplyToUndo")
            tryVerify(() => panel.opened)
            compare(panel.width, 420)
            compare(panel.height, 260)
            shot("no-apply-to-undo")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !ReviewController.showUndoConfirm)
        }

        function test_6_dryRun() {
            const before = reviewTest.entryCount()
            reviewTest.dryRun()
            const report = findChild(view, "applyReportSheet")
            tryVerify(() => report.opened, 60000)
            compare(findChild(report, "reportTitle").text, "Dry Run Report")
            verify(!findChild(report, "undoLastApplyButton").visible)
            // Escape closes it as "Close" does.
            keyClick(Qt.Key_Escape)
            tryVerify(() => !report.opened)
            verify(!ReviewController.hasPresentedReport)
            compare(reviewTest.entryCount(), before)
        }

        function test_7_discardAll() {
            const bar = findChild(view, "reviewActionBar")
            tryVerify(() => findChild(bar, "discardAllButton").enabled, 10000,
                      "busy " + ReviewController.isBusy + ", entries " + reviewTest.entryCount())
            tryVerify(() => !findChild(view, "applyReportSheet").visible)
            mouseClick(findChild(bar, "discardAllButton"))
            const dialog = findChild(view, "discardAllConfirm")
            tryVerify(() => dialog.opened, 5000, "flag " + ReviewController.showDiscardAllConfirm + " visible " + dialog.visible)
            // A destructive confirmation has no default: Return discards nothing.
            const before = reviewTest.entryCount()
            keyClick(Qt.Key_Return)
            verify(dialog.opened)
            compare(reviewTest.entryCount(), before)
            mouseClick(findChild(dialog, "alertAction"))
            tryVerify(() => reviewTest.entryCount() === 0, 5000)
            tryVerify(() => findChild(view, "emptyState").visible, 5000)
        }

        // A run held until the bridge can tell whether it committed: its
        // changes show as locked, not pending, and nothing applies or
        // discards them; once the library is back it is the last apply.
        function test_8_heldRun() {
            const bar = findChild(view, "reviewActionBar")
            verify(reviewTest.holdARun())
            const locked = findChild(bar, "lockedChanges")
            tryVerify(() => locked.visible && !ReviewController.isBusy, 60000)
            compare(ReviewController.lockedChangesText,
                    "2 changes of the last apply are locked until Tavrin can tell whether rekordbox has them")
            // The count and the empty state follow the list, rebuilt a moment later off the main thread.
            tryCompare(findChild(bar, "pendingCount"), "text", "0 pending changes")
            tryVerify(() => findChild(view, "emptyState").visible)
            verify(!findChild(bar, "discardAllButton").enabled)
            verify(!findChild(bar, "applyButton").enabled)
            mouseClick(findChild(bar, "discardAllButton"))
            mouseClick(findChild(bar, "applyButton"))
            verify(!ReviewController.showDiscardAllConfirm && !ReviewController.showApplyConfirm
                   && !ReviewController.showApplyFileConfirm)
            compare(reviewTest.entryCount(), 2)
            shot("review-locked")

            verify(reviewTest.putLibraryBack())
            tryVerify(() => !locked.visible && !ReviewController.isBusy, 60000)
            tryVerify(() => ReviewController.hasLastApply, 10000)
            tryCompare(findChild(bar, "pendingCount"), "text", "0 pending changes")
            compare(reviewTest.entryCount(), 0)
        }
    }
}
