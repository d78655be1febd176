import QtQuick
import TavrinUI
import Tavrin

// The library health sheet's view, made when the sheet first opens.
LibraryHealthView {
    id: content
    objectName: "libraryHealthView"

    required property RootView rootView

    focus: true
    report: content.rootView.model.healthReport
    closable: true
    onClose: content.rootView.app.viewState.showLibraryHealth = false
    onAction: findingId => content.rootView.model.performHealthFix(findingId)
}
