import QtQuick
import Tavrin

// The main window's best-practices sheet.
BestPracticesSheet {
    id: sheet
    objectName: "bestPracticesSheet"

    required property RootView rootView

    report: sheet.rootView.model.healthReport
    presented: sheet.rootView.app.viewState.showBestPractices
    minimumWidth: 680; idealWidth: 860; minimumHeight: 560; idealHeight: 700
    onDismissed: sheet.rootView.app.viewState.showBestPractices = false
    onCloseRequested: sheet.rootView.app.viewState.showBestPractices = false
}
