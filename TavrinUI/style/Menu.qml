import QtQuick
import QtQuick.Templates as T
import TavrinUI

// A menu of the kit: as wide as its widest item, on a rounded popover surface.
T.Menu {
    id: control

    // Every item measures itself; the menu takes the widest.
    readonly property real widestItem: {
        let w = 0
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item)
                w = Math.max(w, item.implicitWidth)
        }
        return w
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            widestItem + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    margins: Theme.spacingS
    padding: Theme.spacingXS
    overlap: 1
    font: Theme.body

    delegate: MenuItem { }

    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window
                     ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height
                     : false
        clip: true
        currentIndex: control.currentIndex
    }

    background: MaterialSurface {
        implicitWidth: 160
        implicitHeight: 24
        radius: Theme.smallRadius + 2
        tint: Theme.regularMaterial
    }
}
