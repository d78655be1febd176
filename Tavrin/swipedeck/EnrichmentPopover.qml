import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The look-up panel beside the card's artwork. The Loader makes the panel
// where this file's ids are not bound ("bound" components fail there in Qt
// 6.4), so the lint cannot follow the ids it reads: those lines are marked.
Popup {
    id: popover
    required property TrackCardArtwork artwork
    readonly property TrackCardModel cardModel: artwork.cardModel

    objectName: "enrichmentPopover"
    x: parent.width + Theme.spacingS
    y: 0
    padding: 0
    margins: Theme.spacingS
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: popover.cardModel.showEnrichmentPanel = false
    background: Rectangle {
        radius: Theme.panelRadius
        color: Theme.popoverBackground
        border.color: Theme.separator
        border.width: 1
    }
    contentItem: Loader {
        active: popover.visible
        focus: true
        sourceComponent: EnrichmentPanel {
            model: popover.cardModel.enrichmentPanel // qmllint disable unqualified
            currentArtwork: popover.artwork.coverSource // qmllint disable unqualified
            onCloseRequested: popover.cardModel.showEnrichmentPanel = false // qmllint disable unqualified
        }
    }
}
