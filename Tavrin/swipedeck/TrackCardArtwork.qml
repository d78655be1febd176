import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects as GE
import TavrinUI
import Tavrin

// The layer's effect and the look-up's loader make their components where this
// file's ids are not bound ("bound" components fail there in Qt 6.4), so the
// lint cannot follow the ids they read: those lines are marked.
// The card's artwork: the cover (or its placeholder), the missing-file mark,
// the play control, the look-up button and the look-up panel it opens.
Item {
    id: artwork

    required property TrackCardModel cardModel
    required property string coverSource
    required property real artworkSize
    required property bool isTop
    required property bool fileMissing
    // The card edits through a main model (the look-up needs one).
    required property bool hasMainModel
    property bool hovering: false

    objectName: "artworkBlock"
    implicitWidth: artworkSize
    implicitHeight: artworkSize

    Connections {
        target: artwork.cardModel
        function onShowEnrichmentPanelChanged() {
            if (artwork.cardModel.showEnrichmentPanel)
                enrichmentPopover.open()
            else
                enrichmentPopover.close()
        }
    }

    HoverHandler { onHoveredChanged: artwork.hovering = hovered }

    Rectangle {
        objectName: "coverPlaceholder"
        anchors.fill: parent
        radius: 12
        visible: cover.status !== Image.Ready || cover.implicitWidth === 0
        color: Theme.quaternaryLabel
        Icon { anchors.centerIn: parent; name: "music.note"; size: 64; color: Theme.secondaryLabel }
    }
    // The cover takes the placeholder's rounded corners.
    Rectangle {
        id: coverMask
        anchors.fill: parent
        radius: 12
        visible: false
    }
    Image {
        id: cover
        objectName: "cover"
        anchors.fill: parent
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: GE.OpacityMask { maskSource: coverMask } // qmllint disable unqualified
        source: artwork.coverSource
        // Decoded at the size it is drawn, in device pixels.
        sourceSize.width: Math.ceil(artwork.artworkSize * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(artwork.artworkSize * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: cover.status === Image.Ready && cover.implicitWidth > 0
    }
    // Made for a missing file only, not on every card.
    Loader {
        objectName: "missingFileMark"
        anchors.fill: parent
        active: artwork.fileMissing || artwork.cardModel.isFileMissing
        sourceComponent: Component {
            MissingFileOverlay { cornerRadius: 12 }
        }
    }

    // Play control: shown while hovered or while this track is loaded.
    AbstractButton {
        id: playButton
        objectName: "playButton"
        anchors.centerIn: parent
        width: 64
        height: 64
        opacity: artwork.hovering || artwork.cardModel.isCurrent ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.durationFast; easing.type: Easing.InOutQuad } }
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: Theme.tooltipDelay
        ToolTip.text: artwork.cardModel.playHelp
        Accessible.name: artwork.cardModel.playAccessibleName
        Accessible.description: artwork.cardModel.playAccessibleValue
        onClicked: artwork.cardModel.togglePlayback()
        background: Rectangle {
            radius: width / 2
            color: Theme.ultraThinMaterial
            border.color: Qt.rgba(1, 1, 1, 0.25)
            border.width: 1
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: artwork.cardModel.isPlaying ? "pause.fill" : "play.fill"
                size: 26
                color: Theme.primaryLabel
            }
        }
    }

    // The look-up, on the front card only.
    AbstractButton {
        objectName: "lookUpButton"
        visible: artwork.isTop && artwork.hasMainModel
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        width: 28
        height: 28
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: Theme.tooltipDelay
        ToolTip.text: artwork.cardModel.lookUpHelp
        Accessible.name: AppCopy.lookUpInfo
        onClicked: artwork.cardModel.openEnrichmentPanel()
        background: Rectangle {
            radius: width / 2
            color: Theme.ultraThinMaterial
            border.color: Qt.rgba(1, 1, 1, 0.25)
            border.width: 1
        }
        contentItem: Item {
            Icon { anchors.centerIn: parent; name: "sparkles"; size: 13; color: Theme.primaryLabel }
        }
    }

    Popup {
        id: enrichmentPopover
        objectName: "enrichmentPopover"
        x: parent.width + Theme.spacingS
        y: 0
        padding: 0
        margins: Theme.spacingS
        modal: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: artwork.cardModel.showEnrichmentPanel = false
        background: Rectangle {
            radius: Theme.panelRadius
            color: Theme.popoverBackground
            border.color: Theme.separator
            border.width: 1
        }
        contentItem: Loader {
            active: enrichmentPopover.visible
            focus: true
            sourceComponent: EnrichmentPanel {
                model: artwork.cardModel.enrichmentPanel // qmllint disable unqualified
                currentArtwork: artwork.coverSource // qmllint disable unqualified
                onCloseRequested: artwork.cardModel.showEnrichmentPanel = false // qmllint disable unqualified
            }
        }
    }
}
