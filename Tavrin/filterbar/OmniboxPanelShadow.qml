import QtQuick
import Qt5Compat.GraphicalEffects as GE
import TavrinUI

// The suggestion panel's shadow. In a file of its own, so that the panel makes
// it when it first shows: its blur builds shaders when it is made, which on a
// first start costs the window its first frame.
GE.DropShadow {
    required property Item target

    source: target
    horizontalOffset: 0
    verticalOffset: Theme.omniboxShadowOffset
    radius: Theme.omniboxShadowRadius
    samples: 2 * Theme.omniboxShadowRadius + 1
    color: Qt.rgba(0, 0, 0, Theme.omniboxShadowOpacity)
    transparentBorder: true
}
