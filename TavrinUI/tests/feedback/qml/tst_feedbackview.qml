import QtQuick
import QtTest
import TavrinUI

// The feedback form driven by clicks and keys: the kind and the attachment,
// Send with an empty text and the focus, the e-mail error after leaving the
// field, the counter over the limit, both result screens, Escape and Return.
Item {
    id: top
    width: 580
    height: 640

    Component {
        id: viewComponent
        FeedbackView { anchors.fill: parent; diagnosticsSummary: "Versions and counts." }
    }
    SignalSpy { id: closeSpy; signalName: "closeRequested" }

    TestCase {
        name: "FeedbackView"
        when: windowShown

        function makeView() {
            const view = createTemporaryObject(viewComponent, top, { form: forms.make() })
            verify(view)
            closeSpy.target = view
            closeSpy.clear()
            return view
        }
        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_reportIsBuiltOnceAndFollowsTheKind() {
            const view = makeView()
            compare(forms.loads, 1)
            mouseClick(findChild(view, "previewDisclosure"))
            verify(findChild(view, "collectingDiagnostics").visible)
            forms.finishLoad("== App ==")
            verify(!findChild(view, "collectingDiagnostics").visible)
            compare(findChild(view, "diagnosticsText").text, "== App ==")

            mouseClick(findChild(view, "kind_Idea"))
            verify(!view.form.attachDiagnostics)
            verify(!findChild(view, "previewDisclosure").visible)
            mouseClick(findChild(view, "kind_Bug"))
            verify(view.form.attachDiagnostics)
            compare(forms.loads, 1)

            // Once the user set the toggle, the kind leaves it alone.
            mouseClick(findChild(view, "attachDiagnostics"))
            verify(!view.form.attachDiagnostics)
            mouseClick(findChild(view, "kind_Other"))
            mouseClick(findChild(view, "kind_Bug"))
            verify(!view.form.attachDiagnostics)
        }

        function test_sendWithEmptyTextFocusesTheEditor() {
            const view = makeView()
            const send = findChild(view, "sendButton")
            const editor = findChild(view, "messageEditor")
            verify(send.enabled)
            verify(!findChild(view, "textError").visible)
            mouseClick(editor)
            typeText("   ")
            verify(!findChild(view, "messagePlaceholder").visible)   // spaces hide it
            compare(findChild(view, "characterCount").text, "0 / 5000")
            mouseClick(findChild(view, "emailField"))
            mouseClick(send)
            compare(findChild(view, "textError").text, "Write a few words about what\u2019s up.")
            verify(editor.activeFocus)
            verify(!send.enabled)
            compare(forms.submits, 0)
            typeText("Hi")
            verify(send.enabled)
            verify(!findChild(view, "textError").visible)
        }

        function test_emailProblemShowsAfterLeavingTheField() {
            const view = makeView()
            const note = findChild(view, "emailNote")
            mouseClick(findChild(view, "emailField"))
            typeText("dj@example")
            compare(note.text, "Only for follow-up questions. It\u2019s never shown publicly.")
            mouseClick(findChild(view, "messageEditor"))
            compare(note.text, "The email address looks incomplete.")
            compare(note.color, Theme.red)

            // A send that fails only on the address leaves no input focused.
            typeText("It crashed")
            mouseClick(findChild(view, "sendButton"))
            verify(!findChild(view, "messageEditor").activeFocus)
            verify(!findChild(view, "emailField").activeFocus)
            compare(forms.submits, 0)
        }

        function test_overTheLimitShowsAtOnce() {
            const view = makeView()
            view.form.text = "x".repeat(5001)
            compare(findChild(view, "characterCount").text, "5001 / 5000")
            compare(findChild(view, "characterCount").color, Theme.red)
            compare(findChild(view, "textError").text, "The text is 1 characters too long (max 5000).")
            verify(findChild(view, "sendButton").enabled)
        }

        function test_resultScreens_data() {
            return [
                { tag: "sent", answer: "sent", title: "Thanks. Your message arrived." },
                { tag: "queued", answer: "queued", title: "Saved. No connection yet." }
            ]
        }
        function test_resultScreens(data) {
            const view = makeView()
            forms.finishLoad("report")
            mouseClick(findChild(view, "messageEditor"))
            typeText("Loved it")
            mouseClick(findChild(view, "sendButton"))
            compare(forms.submits, 1)
            compare(forms.submittedText, "Loved it")
            verify(forms.submittedReport)
            compare(findChild(view, "sendButton").text, "Sending\u2026")
            verify(!findChild(view, "sendButton").enabled)
            forms.answer(data.answer)
            tryCompare(findChild(view, "feedbackResult"), "opacity", 1)
            compare(findChild(view, "resultTitle").text, data.title)
            keyClick(Qt.Key_Return)
            compare(closeSpy.count, 1)
        }

        function test_refusalStaysOnTheForm() {
            const view = makeView()
            mouseClick(findChild(view, "attachDiagnostics"))   // no report
            mouseClick(findChild(view, "messageEditor"))
            typeText("Idea")
            mouseClick(findChild(view, "sendButton"))
            verify(!forms.submittedReport)
            forms.answer("failed", "The message couldn\u2019t be sent or saved.")
            verify(findChild(view, "errorNote").visible)
            verify(findChild(view, "feedbackForm").visible)
            compare(findChild(view, "messageEditor").text, "Idea")
            mouseClick(findChild(view, "sendButton"))
            verify(!findChild(view, "errorNote").visible)
        }

        function test_returnNeverSendsAndEscapeCloses() {
            const view = makeView()
            mouseClick(findChild(view, "messageEditor"))
            typeText("One")
            keyClick(Qt.Key_Return)
            compare(forms.submits, 0)
            compare(findChild(view, "messageEditor").text, "One\n")
            keyClick(Qt.Key_Escape)
            compare(closeSpy.count, 1)
        }
    }
}
