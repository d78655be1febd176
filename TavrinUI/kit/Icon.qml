import QtQuick
import TavrinUI

// A symbol by its name, drawn from the Lucide icon files in TavrinUI/icons:
//
//   import TavrinUI
//   Icon { name: "star.fill"; color: Theme.yellow; size: 13 }
//   Icon { name: "sparkles"; color: Brand.violet }          // 16 px, Theme.label
//
// Names are the symbol names the views know (see SymbolNames.cpp in
// TavrinCore/uikit for the table; add a row and copy the file from the
// lucide-static package when a view needs a new one). ".fill" names of
// solid shapes (star, play, pause, tag, bolt, shield) are drawn filled.
// An unknown name draws nothing; `known` tells.
Item {
    id: root

    property string name
    property color color: Theme.label
    property real size: Theme.iconSize
    readonly property bool known: SymbolNames.fileName(name) !== ""

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    SvgIcon {
        anchors.fill: parent
        source: SymbolNames.iconUrl(root.name)
        color: root.color
        filled: SymbolNames.isFilled(root.name)
    }
}
