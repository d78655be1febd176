import QtQuick
import TavrinUI

// The window's background: the plain window colour, or a soft vertical
// gradient tinted by `ambientColor`, cross-fading (0.9 s) when it changes.
//
//   AmbientBackgroundView {
//       anchors.fill: parent
//       ambientColor: settings.ambientBackground ? appState.ambientColor : undefined
//   }
//
// An equal colour adds nothing; the tints follow Theme.dark at once.
Item {
    id: root
    // A colour, or undefined for none.
    property var ambientColor
    readonly property alias layerCount: layerModel.count
    readonly property alias layers: layerModel

    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    AmbientLayerModel {
        id: layerModel
        color: root.ambientColor
        dark: Theme.dark
    }

    Repeater {
        model: layerModel
        delegate: AmbientLayer {
            anchors.fill: parent
        }
    }
}
