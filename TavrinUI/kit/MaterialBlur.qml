import QtQuick
import TavrinUI

// The blurred backdrop of a material surface: a small copy of what lies
// behind it, blurred at that size and scaled up under the tint. Made by the
// surface the first time it shows.
Item {
    id: root

    required property MaterialSurface surface

    ShaderEffectSource {
        id: behind
        visible: false
        sourceItem: root.surface.blurs && root.surface.visible ? root.surface.backdrop : null
        sourceRect: root.surface.area
        textureSize: Qt.size(Math.ceil(root.surface.width / root.surface.downscale), Math.ceil(root.surface.height / root.surface.downscale)) // qmllint disable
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
        sourceItem: root.surface.blurs && root.surface.visible ? blurPass : null
        hideSource: true
        smooth: true
        recursive: false
    }

    ShaderEffect {
        anchors.fill: parent
        visible: root.surface.blurs
        readonly property var source: blurred
        readonly property color tint: root.surface.tint
        readonly property size itemSize: Qt.size(width, height)
        readonly property real radius: root.surface.radius
        fragmentShader: "qrc:/TavrinUI/shaders/material.frag.qsb"
    }
}
