pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The toolbar's session item: tracks done in this session and left in the
// queue; a click opens the session popover, a right-click offers a reset.
ToolbarPill {
    id: pill
    objectName: "sessionProgressItem"

    required property SessionProgressModel session
    property bool showPopover: false
    signal showPopoverRequested(bool show)

    helpText: session.helpText
    tipSuppressed: pill.showPopover
    Accessible.name: session.accessibilityLabel
    onClicked: pill.showPopoverRequested(!pill.showPopover)

    contentItem: Row {
        spacing: Theme.statusItemSpacing
        MonospacedDigitsText {
            objectName: "doneText"
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.session.done > 0
            text: pill.session.doneText
            font: Theme.body
            color: Theme.label
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.session.done > 0
            text: AppCopy.middleDot
            font: Theme.body
            color: Theme.tertiaryLabel
        }
        MonospacedDigitsText {
            objectName: "leftText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.session.leftText
            font: Theme.body
            color: pill.session.done > 0 ? Theme.secondaryLabel : Theme.label
        }
    }

    // The reset menu and the popover's content are made when first shown, then kept.
    property Menu contextMenu: null
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: {
            if (!pill.contextMenu)
                pill.contextMenu = Qt.createComponent("SessionResetMenu.qml").createObject(pill, { session: pill.session })
            pill.contextMenu.popup()
        }
    }

    // The popover is made when first shown, then kept.
    property bool popoverUsed: false
    onShowPopoverChanged: if (showPopover) popoverUsed = true
    Instantiator {
        active: pill.popoverUsed
        delegate: Popup {
            id: popover
            parent: pill
            objectName: "sessionPopover"
            // Takes the keys while open, so Escape closes it.
            focus: true
            visible: pill.showPopover
            // Below its item, the arrow pointing up at it.
            y: pill.height + Theme.spacingXS + Theme.popoverArrowSize
            x: (pill.width - width) / 2
            padding: Theme.spacingL
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            onAboutToShow: if (content.status === Loader.Null)
                               content.setSource(Qt.resolvedUrl("SessionPopoverContent.qml"), { pill: pill })
            onClosed: if (pill.showPopover) pill.showPopoverRequested(false)
            background: PopoverBackground {
                arrowEdge: Qt.TopEdge
                arrowX: pill.width / 2 - popover.x
            }
            contentItem: Loader {
                id: content
            }
        }
    }
}
