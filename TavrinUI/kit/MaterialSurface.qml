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

    ShaderEffectSource {
        id: behind
        visible: false
        sourceItem: root.blurs && root.visible ? root.backdrop : null
        sourceRect: root.area
        textureSize: Qt.size(Math.ceil(root.width / root.downscale), Math.ceil(root.height / root.downscale)) // qmllint disable
        smooth: true
        hideSource: false
        recursive: false
    }

    // The blur runs at the copy's small size, once per change behind, so its
    // cost does not grow with the surface; the surface only scales it up.
    ShaderEffect {
        id: blurPass
        width: behind.textureSize.width
        height: behind.textureSize.height
        visible: false
        readonly property var source: behind
        readonly property size texel: Qt.size(1 / behind.textureSize.width, 1 / behind.textureSize.height)
        fragmentShader: "qrc:/TavrinUI/shaders/materialblur.frag.qsb"
    }
    ShaderEffectSource {
        id: blurred
        visible: false
        sourceItem: root.blurs && root.visible ? blurPass : null
        hideSource: true
        smooth: true
        recursive: false
    }

    ShaderEffect {
        anchors.fill: parent
        visible: root.blurs
        readonly property var source: blurred
        readonly property color tint: root.tint
        readonly property size itemSize: Qt.size(width, height)
        readonly property real radius: root.radius
        fragmentShader: "qrc:/TavrinUI/shaders/material.frag.qsb"
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.blurs ? "transparent" : root.tint
        border.width: 1
        border.color: root.borderColor
    }
}
