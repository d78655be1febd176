import QtQuick
import Tavrin

// The review tab of the main window, made from its file by the root view's
// tab slot.
ReviewView {
    id: tab
    objectName: "reviewTab"

    required property RootView rootView

    controller: tab.rootView.reviewController
}
