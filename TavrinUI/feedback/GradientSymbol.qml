import QtQuick
import Qt5Compat.GraphicalEffects
import TavrinUI

// A symbol filled with the brand gradient. The software renderer runs no
// effects: the symbol is then plain violet.
Item {
    id: root
    property string name
    property real size: Theme.iconSize
    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Icon {
        id: symbol
        anchors.fill: parent
        name: root.name
        size: root.size
        color: Brand.violet
        visible: !root.effects
    }
    BrandGradient {
        id: fill
        anchors.fill: parent
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        visible: root.effects
        source: fill
        maskSource: symbol
    }
}
