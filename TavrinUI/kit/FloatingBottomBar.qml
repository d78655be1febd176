import QtQuick
import TavrinUI

// Content with a bar floating over its bottom edge. The content is inset by the
// bar's height; behind the bar a thin material fades in over its top 35 %.
//
//   FloatingBottomBar {
//       bar: Component { RowLayout { GlassButton { text: "Done" } } }
//       ListView { anchors.fill: parent; ... }
//   }
Item {
    id: root
    property Component bar
    default property alias content: contentHost.data
    readonly property real barHeight: barLoader.item ? barLoader.height + 2 * Theme.spacingS : 0

    Item {
        id: contentHost
        anchors.fill: parent
        anchors.bottomMargin: root.barHeight
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.barHeight
        visible: root.barHeight > 0
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.35; color: Theme.usesGlass ? Theme.thinMaterial : Theme.ultraThinMaterial }
        }
    }

    Loader {
        id: barLoader
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingS
        sourceComponent: root.bar
    }
}
