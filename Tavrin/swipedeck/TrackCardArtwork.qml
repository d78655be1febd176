import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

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
    readonly property real cornerRadius: 12

    objectName: "artworkBlock"
    implicitWidth: artworkSize
    implicitHeight: artworkSize

    Connections {
        target: artwork.cardModel
        function onShowEnrichmentPanelChanged() {
            if (artwork.cardModel.showEnrichmentPanel) {
                enrichment.active = true;
                (enrichment.item as Popup).open()
            } else if (enrichment.item) {
                (enrichment.item as Popup).close()
            }
        }
    }

    HoverHandler { onHoveredChanged: artwork.hovering = hovered }

    Rectangle {
        objectName: "coverPlaceholder"
        anchors.fill: parent
        radius: artwork.cornerRadius
        visible: cover.status !== Image.Ready || cover.implicitWidth === 0
        color: Theme.quaternaryLabel
        Icon { anchors.centerIn: parent; name: "music.note"; size: 64; color: Theme.secondaryLabel }
    }
    // The cover comes with the placeholder's rounded corners.
    Image {
        id: cover
        objectName: "cover"
        anchors.fill: parent
        source: artwork.coverSource === "" || artwork.artworkSize <= 0 ? ""
            : artwork.coverSource + "?corner=" + Math.round(1000 * artwork.cornerRadius / artwork.artworkSize)
        // Decoded at the size it is drawn, in device pixels.
        sourceSize.width: Math.ceil(artwork.artworkSize * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(artwork.artworkSize * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: cover.status === Image.Ready && cover.implicitWidth > 0
    }
    // Made for a missing file only, not on every card. The loader makes it
    // where this file's ids are not bound, so the lint cannot follow them.
    Loader {
        objectName: "missingFileMark"
        anchors.fill: parent
        active: artwork.fileMissing || artwork.cardModel.isFileMissing
        sourceComponent: Component {
            MissingFileOverlay { cornerRadius: artwork.cornerRadius } // qmllint disable unqualified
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

    // The look-up panel, made when first opened.
    Loader {
        id: enrichment
        anchors.fill: parent
        active: false
        Component.onCompleted: setSource(Qt.resolvedUrl("EnrichmentPopover.qml"), { artwork: artwork })
    }
}
