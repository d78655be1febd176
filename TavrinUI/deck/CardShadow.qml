import QtQuick

// The shadow beneath a deck card: a glow of `glowRadius` around a rounded
// rectangle the size of this item, drawn by one shader compiled with the
// build. The card shows it on the first frame, where a run-time effect cost
// three items per card and its module's start.
Item {
    id: root

    property real glowRadius: 12
    property real cornerRadius: glowRadius
    property color color: Qt.rgba(0, 0, 0, 0.22)

    ShaderEffect {
        // The glow reaches past the rectangle by its radius and its corners.
        readonly property real reach: root.glowRadius + 2 * root.cornerRadius
        x: -(root.glowRadius + root.cornerRadius)
        y: x
        width: root.width - 2 * x
        height: root.height - 2 * y
        property color color: root.color
        property real reachX: reach / width
        property real reachY: reach / height
        fragmentShader: "qrc:/TavrinUI/shaders/cardshadow.frag.qsb"
    }
}
