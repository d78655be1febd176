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
    onAboutToShow: content.active = true
    contentItem: Loader {
        id: content
        active: false
        focus: true
        sourceComponent: BestPracticesView {
            objectName: "bestPracticesView"
            focus: true
            report: sheet.report
            closable: true
            onClose: sheet.closeRequested()
        }
    }
}
