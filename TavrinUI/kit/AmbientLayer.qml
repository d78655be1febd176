import QtQuick
import TavrinUI

// One layer of AmbientBackgroundView: the three tints as a vertical gradient
// (a shader with dithering, or a plain gradient on the software renderer), or
// the window colour for a layer without colour. Fades in when created.
Item {
    id: root
    required property bool hasColor
    required property color topTint
    required property color middleTint
    required property color bottomTint
    readonly property bool useShader: GraphicsInfo.api !== GraphicsInfo.Software

    opacity: 0
    Component.onCompleted: fadeIn.start()
    EaseInOutAnimation {
        id: fadeIn
        target: root
        property: "opacity"
        from: 0
        to: 1
        duration: Theme.ambientFadeDuration
    }

    Rectangle {
        anchors.fill: parent
        visible: !root.hasColor
        color: Theme.windowBackground
    }
    ShaderEffect {
        anchors.fill: parent
        visible: root.hasColor && root.useShader
        readonly property color topTint: root.topTint
        readonly property color middleTint: root.middleTint
        readonly property color bottomTint: root.bottomTint
        readonly property real pixelWidth: width
        readonly property real pixelHeight: height
        fragmentShader: "qrc:/TavrinUI/shaders/ambient.frag.qsb"
    }
    Rectangle {
        anchors.fill: parent
        visible: root.hasColor && !root.useShader
        gradient: Gradient {
            GradientStop { position: 0; color: root.topTint }
            GradientStop { position: 0.45; color: root.middleTint }
            GradientStop { position: 1; color: root.bottomTint }
        }
    }
}
