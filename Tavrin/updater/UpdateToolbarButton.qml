import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The toolbar's update item: the progress of a download the user asked for,
// the offer of a known release, or "Update Ready" with its popover. What it
// shows is decided by the updater (`face`, `popoverFace`); a click is a signal.
ToolbarPill {
    id: pill
    objectName: "updateToolbarButton"

    // kind ("none", "progress", "preparing", "ready", "offer", "failed"), symbol, accent, title, tooltip.
    // A click on "failed" asks the updater again: it says why, or retries.
    property var face: ({})
    // title, versions, notes, notesURL, caption, restartEnabled.
    property var popoverFace: ({})
    property bool showPopover: false
    property alias popover: popover
    readonly property string kind: face.kind || "none"

    signal offerClicked()
    signal restartClicked()
    signal laterClicked()
    signal notesClicked()

    visible: kind !== "none"
    helpText: face.tooltip || ""
    Accessible.name: face.title || ""
    onClicked: {
        if (kind === "ready")
            showPopover = !showPopover
        else if (kind === "offer" || kind === "failed")
            offerClicked()
    }
    onKindChanged: if (kind !== "ready") showPopover = false

    contentItem: Row {
        spacing: Theme.statusItemSpacing
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.face.symbol || ""
            color: pill.face.accent ? Brand.violet : Theme.secondaryLabel
        }
        MonospacedDigitsText {
            objectName: "updatePillTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.face.title || ""
            font: Theme.body
            color: Theme.label
        }
    }

    Popup {
        id: popover
        objectName: "updateReadyPopover"
        // Below its item, the arrow pointing up at it.
        y: pill.height + Theme.spacingXS + Theme.popoverArrowSize
        x: pill.width - width
        padding: 0
        focus: true
        visible: pill.showPopover && pill.kind === "ready"
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: pill.showPopover = false
        background: PopoverBackground {
            arrowEdge: Qt.TopEdge
            arrowX: pill.width / 2 - popover.x
        }
        // Made when first shown, then kept.
        onAboutToShow: if (content.status === Loader.Null)
                           content.setSource(Qt.resolvedUrl("UpdateReadyPopoverContent.qml"), { pill: pill })
        contentItem: Loader {
            id: content
            focus: true
        }
    }
}
