import QtQuick
import QtTest
import TavrinUI

// The consent card's choices, layouts and hint; the counters list's tables.
Item {
    id: top
    width: 600
    height: 500

    Component {
        id: cardComponent
        TelemetryConsentCard { width: 520 }
    }
    Component {
        id: listComponent
        TelemetryCountersList { width: 440 }
    }
    SignalSpy { id: chooseSpy; signalName: "choose" }
    SignalSpy { id: laterSpy; signalName: "later" }

    TestCase {
        name: "TelemetryViews"
        when: windowShown

        function test_card_data() {
            return [
                { tag: "undecided with later", choice: undefined, later: true, hint: "Choose \u201cShare\u201d or \u201cDon\u2019t Share\u201d, or decide later.", share: false, dont: false, laterShown: true },
                { tag: "undecided without later", choice: undefined, later: false, hint: "Choose \u201cShare\u201d or \u201cDon\u2019t Share\u201d, or decide later.", share: false, dont: false, laterShown: false },
                { tag: "shared", choice: true, later: true, hint: "You can change this anytime in Settings.", share: true, dont: false, laterShown: false },
                { tag: "declined", choice: false, later: true, hint: "You can change this anytime in Settings.", share: false, dont: true, laterShown: false }
            ]
        }
        function test_card(data) {
            const card = createTemporaryObject(cardComponent, top, { choice: data.choice, offersLater: data.later, showsHint: true })
            const share = findChild(card, "consentShareButton")
            const dont = findChild(card, "consentDontShareButton")
            compare(share.prominent, data.share)
            compare(share.systemImage, data.share ? "checkmark" : "")
            compare(dont.prominent, data.dont)
            compare(findChild(card, "consentLaterButton").visible, data.laterShown)
            compare(findChild(card, "consentHint").text, data.hint)
        }

        function test_cardReportsTheChoice() {
            const card = createTemporaryObject(cardComponent, top, { offersLater: true })
            chooseSpy.target = card
            laterSpy.target = card
            chooseSpy.clear()
            laterSpy.clear()
            verify(!findChild(card, "consentHint").visible)
            mouseClick(findChild(card, "consentDontShareButton"))
            compare(chooseSpy.signalArguments[0][0], false)
            mouseClick(findChild(card, "consentLaterButton"))
            compare(laterSpy.count, 1)
        }

        function test_narrowCardStacksItsButtons() {
            const card = createTemporaryObject(cardComponent, top, { offersLater: true })
            verify(!findChild(card, "consentButtons").stacked)
            card.width = 260
            const buttons = findChild(card, "consentButtons")
            verify(buttons.stacked)
            const share = findChild(card, "consentShareButton")
            tryCompare(share, "width", buttons.width)
            compare(findChild(card, "consentLaterButton").width, buttons.width)
            // The wrapped title stays beside its symbol, never over it.
            const symbol = findChild(card, "consentSymbol")
            const title = findChild(card, "consentTitle")
            tryVerify(() => symbol.width === symbol.size && title.mapToItem(card, 0, 0).x >= symbol.mapToItem(card, 0, 0).x + symbol.width)
        }

        function test_list_data() {
            const rows = [{ id: "swipe", label: "Cards swiped", count: 1200 }, { id: "tag_set", label: "My Tags set or removed", count: 3 }]
            return [
                { tag: "off", enabled: false, counters: rows, waiting: 2, preview: "{}", off: true, nothing: false, rows: 0, waitingText: "", disclosure: false },
                { tag: "on, nothing yet", enabled: true, counters: [], waiting: 0, preview: "", off: false, nothing: true, rows: 0, waitingText: "", disclosure: false },
                { tag: "on, one waiting", enabled: true, counters: rows, waiting: 1, preview: "{\"app\":\"linux\"}", off: false, nothing: false, rows: 2, waitingText: "1 finished day is waiting to be sent.", disclosure: true },
                { tag: "on, two waiting", enabled: true, counters: rows, waiting: 2, preview: "", off: false, nothing: false, rows: 2, waitingText: "2 finished days are waiting to be sent.", disclosure: false }
            ]
        }
        function test_list(data) {
            const list = createTemporaryObject(listComponent, top, { statsEnabled: data.enabled, day: "2026-12-17", counters: data.counters, waitingDays: data.waiting, payloadPreview: data.preview })
            compare(findChild(list, "statsOffText").visible, data.off)
            compare(findChild(list, "todayLine").visible, data.enabled)
            compare(findChild(list, "todayLine").text, "Counters for today (2026-12-17). A day is only sent once it\u2019s over.")
            compare(findChild(list, "nothingTodayText").visible, data.nothing)
            compare(findChild(list, "counterRows").visible, data.rows > 0)
            compare(findChild(list, "waitingText").visible, data.waitingText !== "")
            if (data.waitingText !== "")
                compare(findChild(list, "waitingText").text, data.waitingText)
            compare(findChild(list, "payloadDisclosure").visible, data.disclosure)
            if (data.rows > 0)
                compare(findChild(findChild(list, "counter_swipe"), "counterCount").text, "1200")
        }

        function test_payloadPreviewOpensOnClick() {
            const list = createTemporaryObject(listComponent, top, { statsEnabled: true, day: "2026-12-17", counters: [], payloadPreview: "{\"day\":\"2026-12-17\"}" })
            verify(!findChild(list, "payloadPreview").visible)
            mouseClick(findChild(list, "payloadDisclosure"))
            verify(findChild(list, "payloadPreview").visible)
        }
    }
}
