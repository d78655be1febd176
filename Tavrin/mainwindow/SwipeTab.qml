import QtQuick
import Tavrin

// The deck tab of the main window, made from its file by the root view's
// tab slot (this Qt's Loader cannot build a component bound to the file
// that declares it).
SwipeDeckView {
    id: tab
    objectName: "swipeTab"

    required property RootView rootView

    mainModel: tab.rootView.app
    setupRunner: tab.rootView.runner
    focus: true
}
