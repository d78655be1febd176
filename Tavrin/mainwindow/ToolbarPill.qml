pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI

// The capsule every toolbar item wears: body text, 14 pt at the sides, 34 pt
// high, on a faint capsule that takes clicks over its whole width.
AbstractButton {
    id: control

    // The item's help text, shown as its tooltip.
    property string helpText
    // While the item's own popover is open its tooltip would cover it.
    property bool tipSuppressed: false
    // A click hides the tip until the pointer leaves, so it never covers the
    // menu or popover the click opened.
    property bool tipDismissed: false
    onPressed: tipDismissed = true
    onHoveredChanged: {
        if (!hovered)
            tipDismissed = false
        else if (helpText !== "")
            tip.active = true
    }

    implicitHeight: Theme.toolbarPillHeight
    implicitWidth: Math.max(implicitContentWidth + leftPadding + rightPadding, 2 * Theme.toolbarPillPadding)
    leftPadding: Theme.toolbarPillPadding
    rightPadding: Theme.toolbarPillPadding
    topPadding: 0
    bottomPadding: 0
    font: Theme.body
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    // Wraps like a desktop tooltip instead of running across the window.
    // Made on the first hover.
    Instantiator {
        id: tip
        active: false
        delegate: ToolTip {
            parent: control
            objectName: "toolbarPillTip"
            visible: control.hovered && control.helpText !== "" && !control.tipSuppressed && !control.tipDismissed
            delay: Theme.tooltipDelay
            text: control.helpText
            width: Math.min(implicitWidth, 340)
            // Centred by its own width: the style centres the unwrapped one.
            x: (control.width - width) / 2
        }
    }

    background: Rectangle {
        radius: height / 2
        color: Theme.quaternaryLabel
        opacity: Theme.toolbarPillFillOpacity
        antialiasing: true
    }
}
