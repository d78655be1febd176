import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The best-practices guide's sheet; it closes the ordinary way too.
MainWindowSheet {
    id: sheet

    // A HealthReport, or null.
    property var report: null
    signal closeRequested()

    // Made when first shown, then kept.
    // The Loader makes its component where this file's ids are not bound (a bound
    // component fails there in Qt 6.4), so the lint cannot follow the ids it reads:
    // those lines are marked.
    onAboutToShow: content.active = true
    contentItem: Loader {
        id: content
        active: false
        focus: true
        sourceComponent: BestPracticesView {
            objectName: "bestPracticesView"
            focus: true
            report: sheet.report // qmllint disable unqualified
            closable: true
            onClose: sheet.closeRequested() // qmllint disable unqualified
        }
    }
}
