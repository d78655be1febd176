import QtQuick
import QtQuick.Templates as T
import TavrinUI

// A tool tip of the kit: below its control, in the caption font on a small
// rounded popover surface.
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: parent ? parent.height + 4 : 0

    // Long help wraps at a readable width instead of running across the window.
    implicitWidth: Math.min(Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                     contentWidth + leftPadding + rightPadding),
                            320)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    margins: 6
    topPadding: 4
    bottomPadding: 4
    leftPadding: Theme.spacingS
    rightPadding: Theme.spacingS
    font: Theme.callout

    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    // A control torn down while hovered (a screen replaced, a card gone) keeps
    // its hover and would open its tip, shown or still waiting out its delay,
    // with no window left: the tip goes with the window.
    readonly property bool controlInWindow: parent !== null && parent.Window.window !== null
    onControlInWindowChanged: if (!controlInWindow) close()

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: Theme.label
    }

    background: Rectangle {
        radius: 5
        color: Theme.popoverBackground
        border.width: 1
        border.color: Theme.separator
    }
}
