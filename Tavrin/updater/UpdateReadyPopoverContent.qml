import QtQuick
import Tavrin

// The staged update's popover content, bound to its toolbar item; made when
// the popover first opens.
UpdateReadyPopover {
    id: content

    required property UpdateToolbarButton pill

    face: content.pill.popoverFace
    onLaterClicked: {
        content.pill.showPopover = false
        content.pill.laterClicked()
    }
    onRestartClicked: {
        content.pill.showPopover = false
        content.pill.restartClicked()
    }
    onNotesClicked: content.pill.notesClicked()
}
