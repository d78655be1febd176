import QtQuick
import Tavrin

// The main window's feedback sheet.
FeedbackSheet {
    id: sheet
    objectName: "feedbackSheet"

    required property RootView rootView

    app: sheet.rootView.app
    presented: sheet.rootView.app.viewState.feedbackPresented
    onDismissed: sheet.rootView.app.viewState.feedbackPresented = false
}
