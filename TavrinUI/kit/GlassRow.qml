import QtQuick
import QtQuick.Controls
import TavrinUI

// A row on a glass (or, on this platform, translucent under-page) backing:
//   GlassRow { cornerRadius: 12; RowLayout { ... } }
Pane {
    id: root
    property real cornerRadius: Theme.panelRadius

    padding: 0
    background: Rectangle {
        radius: root.cornerRadius
        antialiasing: true
        color: Theme.usesGlass ? Theme.thinMaterial
                               : Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g,
                                         Theme.underPageBackground.b, 0.85)
        border.width: Theme.usesGlass ? 1 : 0
        border.color: Qt.rgba(1, 1, 1, 0.16)
    }
}
