import QtQuick
import TavrinUI

// A symbol by its name, drawn from the Lucide icon files in TavrinUI/icons:
//
//   import TavrinUI
//   Icon { name: "star.fill"; color: Theme.yellow; size: 13 }
//   Icon { name: "sparkles"; color: Brand.violet }          // 16 px, Theme.label
//
// Names are the symbol names the views know (see SymbolNames.cpp in
// TavrinCore/model for the table; add a row and copy the file from the
// lucide-static package when a view needs a new one). ".fill" names of
// solid shapes (star, play, pause, tag, bolt, shield) are drawn filled.
// An unknown name draws nothing; `known` tells. `size` is the implicit size;
// the picture fills the smaller side of the item, centred.
//
// One object per icon (there are hundreds on screen): the item itself draws.
SvgIcon {
    color: Theme.label
    size: Theme.iconSize
    Accessible.ignored: true
}
