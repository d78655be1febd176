import QtQuick
import QtQuick.Templates as T
import TavrinUI

// A menu item of the kit: a one-line title with its symbol (the item's
// icon.name is a symbol name), a check mark when checked, an arrow before a
// submenu, and the accent under the pointer. A row may set its own text
// colour through its palette (red for a destructive one).
T.MenuItem {
    id: control

    readonly property bool showsIndicatorColumn: checkable
    readonly property color tint: !enabled ? Theme.tertiaryLabel
                                 : highlighted ? palette.highlightedText : palette.windowText

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    leftPadding: Theme.spacingS + (showsIndicatorColumn ? 18 : 0)
    rightPadding: Theme.spacingS + (subMenu ? 18 : 0)
    topPadding: 3
    bottomPadding: 3
    spacing: 6
    font: Theme.body

    contentItem: Row {
        spacing: control.spacing
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: control.icon.name
            size: 14
            color: control.tint
            visible: control.icon.name !== ""
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.tint
        }
    }

    // The check mark and the submenu arrow are made only for rows that have
    // them: most rows have neither.
    indicator: Loader {
        x: Theme.spacingS
        y: (control.height - height) / 2
        active: control.checkable
        sourceComponent: Icon {
            name: "checkmark"
            size: 12
            color: control.tint
            visible: control.checked
        }
    }

    arrow: Loader {
        x: control.width - width - Theme.spacingS
        y: (control.height - height) / 2
        active: control.subMenu !== null
        sourceComponent: Icon {
            name: "chevron.right"
            size: 12
            color: control.tint
        }
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 22
        radius: 4
        color: control.highlighted && control.enabled ? Theme.accent : "transparent"
    }
}
