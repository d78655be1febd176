pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The toolbar's library item: a dot and "Library"; its tooltip says the
// state, a click opens the safety popover below it.
ToolbarPill {
    id: pill
    objectName: "libraryStatusView"

    required property LibraryStatusModel status
    // Made at the first click, then kept.
    readonly property Popup popover: popoverMaker.object as Popup
    property bool popoverUsed: false
    signal openFolderRequested(url folder)

    helpText: status.helpText
    tipSuppressed: !!popover && popover.opened
    Accessible.name: status.accessibilityLabel
    onClicked: {
        popoverUsed = true
        popover.opened ? popover.close() : popover.open()
    }

    contentItem: Row {
        spacing: Theme.statusItemSpacing
        StatusDot {
            anchors.verticalCenter: parent.verticalCenter
            tone: pill.status.dotTone
            pulses: pill.status.dotPulses
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: AppCopy.library
            font: Theme.body
            color: Theme.label
        }
    }

    Instantiator {
        id: popoverMaker
        active: pill.popoverUsed
        delegate: Popup {
            id: popover
            parent: pill
            objectName: "librarySafetyPopover"
            // Takes the keys while open, so Escape closes it.
            focus: true
            // Below its item, the arrow pointing up at it.
            y: pill.height + Theme.spacingXS + Theme.popoverArrowSize
            x: pill.width - width
            padding: 0
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            onAboutToShow: {
                pill.status.refresh()
                // Made when first shown, then kept.
                if (content.status === Loader.Null)
                    content.setSource(Qt.resolvedUrl("LibrarySafetyPopover.qml"), { owner: pill })
            }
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
