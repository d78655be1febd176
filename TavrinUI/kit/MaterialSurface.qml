import QtQuick
import QtQuick.Controls
import TavrinUI

// The translucent surface of menus, popovers and sheets: a tint over a blur of
// the window's content that lies behind, a hairline edge. The blur is taken
// from a small copy of that part of the window, redrawn only when something
// there changes, so a still window draws nothing. Outside an application
// window, or on the software renderer, it is the tint alone.
//   background: MaterialSurface { tint: Theme.regularMaterial }
Item {
    id: root

    property color tint: Theme.regularMaterial
    property real radius: Theme.panelRadius
    property color borderColor: Theme.separator
    // What lies behind: the window's content, below its popups and sheets.
    property Item backdrop: ApplicationWindow.contentItem
    // The copy is this much smaller than the surface: the blur's reach grows
    // with it and its cost falls with its square.
    property int downscale: 4

    readonly property bool blurs: backdrop !== null && GraphicsInfo.api !== GraphicsInfo.Software
                                  && width >= 1 && height >= 1
    // Where the surface lies on the backdrop; a popup moves its whole item, so
    // the parent's place is read too.
    readonly property rect area: {
        void (root.x + root.y + root.width + root.height)
        void (root.parent ? root.parent.x + root.parent.y : 0)
        return blurs && visible ? root.mapToItem(backdrop, 0, 0, width, height) : Qt.rect(0, 0, 0, 0)
    }

    // The blur's items are made the first time the surface shows (a menu or
    // sheet that never opens makes none), then kept.
    property bool shownOnce: false
    onVisibleChanged: if (visible) shownOnce = true
    Component.onCompleted: if (visible) shownOnce = true
    Loader {
        id: blur
        anchors.fill: parent
        active: root.blurs && root.shownOnce
        Component.onCompleted: setSource(Qt.resolvedUrl("MaterialBlur.qml"), { surface: root })
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.blurs ? "transparent" : root.tint
        border.width: 1
        border.color: root.borderColor
    }
}
