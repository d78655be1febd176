import QtQuick
import QtQuick.Controls
import TavrinUI

// A sheet of the main window: shown while its flag holds; closing it any
// other way reports `dismissed` so the owner writes the flag back.
Dialog {
    id: sheet

    property bool presented: false
    property real minimumWidth: 0
    property real idealWidth: 0
    property real minimumHeight: 0
    property real idealHeight: 0
    signal dismissed()

    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    padding: 0
    closePolicy: Popup.CloseOnEscape
    width: idealWidth > 0 ? Math.max(minimumWidth, Math.min(idealWidth, parent ? parent.width - 40 : idealWidth)) : implicitWidth
    height: idealHeight > 0 ? Math.max(minimumHeight, Math.min(idealHeight, parent ? parent.height - 40 : idealHeight)) : implicitHeight
    onPresentedChanged: presented ? open() : close()
    Component.onCompleted: if (presented) open()
    onClosed: if (presented) sheet.dismissed()
    background: MaterialSurface {
        tint: Theme.thickMaterial
    }
}
