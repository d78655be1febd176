import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The tag manager's own window, made when first wanted and shown while the
// main model's showTagManager holds. Closing it, Done and Escape all clear the flag.
SecondaryWindow {
    id: sheet
    objectName: "tagManagerSheet"

    required property AppState app
    readonly property alias model: sheetModel
    readonly property Item view: viewLoader.item as Item

    title: TagManagerCopy.title
    minimumWidth: Theme.tagManagerMinWidth
    minimumHeight: Theme.tagManagerMinHeight
    width: Theme.tagManagerIdealWidth
    height: Theme.tagManagerIdealHeight
    color: Theme.windowBackground
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize

    function sync() {
        sheetModel.shown = sheet.app.viewState.showTagManager
        if (sheet.app.viewState.showTagManager) {
            viewLoader.active = true
            sheet.present(sheet.transientParent)
        } else {
            sheet.hide()
        }
    }

    Connections {
        target: sheet.app.viewState
        function onShowTagManagerChanged() { sheet.sync() }
    }
    Component.onCompleted: sync()
    onClosing: sheet.app.viewState.showTagManager = false

    TagManagerSheetModel {
        id: sheetModel
        appState: sheet.app
    }

    // Made when first shown, then kept.
    // The Loader makes its component where this file's ids are not bound (a bound
    // component fails there in Qt 6.4), so the lint cannot follow the ids it reads:
    // those lines are marked.
    Loader {
        id: viewLoader
        anchors.fill: parent
        focus: true
        active: false
        sourceComponent: TagManagerView {
            focus: true
            categories: sheetModel.categories // qmllint disable unqualified
            usage: sheetModel.usage // qmllint disable unqualified
            newTagIDs: sheetModel.newTagIDs // qmllint disable unqualified
            smartPlaylists: sheetModel.smartPlaylists // qmllint disable unqualified
            actions: sheetModel.actions // qmllint disable unqualified
            showsDone: true
            showsReenable: !sheetModel.myTagsOn // qmllint disable unqualified
            onClose: sheet.app.viewState.showTagManager = false // qmllint disable unqualified
            onReenableMyTags: sheetModel.reenableMyTags() // qmllint disable unqualified
        }
    }
}
