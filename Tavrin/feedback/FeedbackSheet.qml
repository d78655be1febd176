import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The feedback form as a sheet, 580 × 640, over the main window or the
// settings: a fresh form each time it opens, wired to the feedback service;
// while it is up the deck's keys stay off ("feedback" text input).
MainWindowSheet {
    id: sheet

    required property AppState app

    width: 580
    height: 640
    // Opaque: the form's small print would be hard to read over the
    // settings' own text.
    background: Rectangle {
        radius: Theme.panelRadius
        color: Qt.rgba(Theme.thickMaterial.r, Theme.thickMaterial.g, Theme.thickMaterial.b, 1)
        border.width: 1
        border.color: Theme.separator
    }
    onAboutToShow: sheetModel.begin()
    onClosed: sheetModel.end()

    FeedbackSheetModel {
        id: sheetModel
        appState: sheet.app
    }

    contentItem: Loader {
        active: sheetModel.form !== null
        focus: true
        // The view comes from its own file, with this sheet's model as its
        // first value: this Qt's Loader cannot build a component bound to
        // the file that declares it, and an unbound one cannot reach this sheet.
        Component.onCompleted: setSource(Qt.resolvedUrl("FeedbackSheetContent.qml"), { sheet: sheet, sheetModel: sheetModel })
    }
}
