import QtQuick
import TavrinUI

// A rounded translucent panel, optionally tinted: material, the tint at 10 %
// over it, and a 1 pt border (the tint at 30 %, else the label colour at 8 %).
Rectangle {
    id: surface

    property color tint: "transparent"
    readonly property bool tinted: tint.a > 0
    property real cornerRadius: 16

    radius: cornerRadius
    antialiasing: true
    color: Theme.regularMaterial
    border.width: 0

    Rectangle {
        anchors.fill: parent
        radius: surface.radius
        antialiasing: true
        visible: surface.tinted
        color: Qt.rgba(surface.tint.r, surface.tint.g, surface.tint.b, 0.1)
    }
    Rectangle {
        z: 10
        anchors.fill: parent
        radius: surface.radius
        antialiasing: true
        color: "transparent"
        border.width: 1
        border.color: surface.tinted ? Qt.rgba(surface.tint.r, surface.tint.g, surface.tint.b, 0.3)
                                     : Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.08)
    }
}
