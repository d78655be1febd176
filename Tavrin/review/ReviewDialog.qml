import QtQuick
import QtQuick.Controls
import TavrinUI

// A modal sheet or alert of the review tab, shown while `shown` holds; any
// way of closing it reports `dismissed` once, so the tab resets its flag.
Dialog {
    id: dialog

    property bool shown: false
    signal dismissed()

    modal: true
    anchors.centerIn: Overlay.overlay
    padding: Theme.spacingXL
    closePolicy: Popup.CloseOnEscape
    focus: true
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: dismissed()

    background: Rectangle {
        color: Theme.windowBackground
        radius: Theme.panelRadius
        border.width: 1
        border.color: Theme.separator
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.35) }
}
