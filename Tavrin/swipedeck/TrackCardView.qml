import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects as GE
import TavrinUI
import Tavrin.Deck
import "../enrichment"

// The card of one track as the deck shows it: cover, title, artist, the
// removal mark, rating and the detail line. The full card with its inline
// edits replaces this body.
Rectangle {
    id: card

    required property string trackID
    required property string title
    required property string artist
    required property string coverSource
    required property int removalReason      // -1: none
    required property real cardWidth
    required property real artworkSize
    required property bool isTop
    required property bool compactHeader
    property int rating: 0
    property string detailLine: ""
    property int energy: -1
    property bool fileMissing: false
    property string genreEditRequest: ""
    property string enrichRequest: ""
    property QtObject mainModel: null
    signal removeRequested(int reason)
    signal editingEnded()
    signal ratingChosen(int value)

    readonly property real padding: compactHeader ? 18 : 24
    readonly property var removalTitles: [qsTr("Sort Out"), qsTr("Sort Out: Defective"), qsTr("Sort Out: Duplicate")]
    readonly property var removalSymbols: ["trash", "exclamationmark.triangle", "doc.on.doc"]

    // Each new request token opens the look-up once.
    onEnrichRequestChanged: if (enrichRequest !== "" && isTop) cardModel.openEnrichmentPanel()

    Connections {
        target: cardModel
        function onShowEnrichmentPanelChanged() {
            if (cardModel.showEnrichmentPanel)
                enrichmentPopover.open()
            else
                enrichmentPopover.close()
        }
    }

    TrackCardModel {
        id: cardModel
        appState: card.mainModel
        trackID: card.trackID
        onEditingEnded: card.editingEnded()
    }

    width: cardWidth
    implicitHeight: column.implicitHeight + 2 * padding
    radius: Theme.cardRadius
    color: Theme.dark ? "#2a2a2e" : "#ffffff"
    border.color: Theme.separator
    border.width: 1

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: card.padding
        spacing: card.compactHeader ? 10 : 14

        Item {
            id: artwork
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: card.artworkSize
            Layout.preferredHeight: card.artworkSize

            Rectangle {
                objectName: "coverPlaceholder"
                anchors.fill: parent
                radius: 12
                visible: cover.status !== Image.Ready
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(Brand.indigo.r, Brand.indigo.g, Brand.indigo.b, 0.35) }
                    GradientStop { position: 1; color: Qt.rgba(Brand.magenta.r, Brand.magenta.g, Brand.magenta.b, 0.35) }
                }
                Icon { anchors.centerIn: parent; name: "music.note"; size: card.artworkSize * 0.28; color: Theme.secondaryLabel }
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
                layer.effect: GE.OpacityMask { maskSource: coverMask }
                source: card.coverSource
                sourceSize: Qt.size(card.artworkSize * 2, card.artworkSize * 2)
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: cover.status === Image.Ready
            }
            MissingFileOverlay {
                anchors.fill: parent
                visible: card.fileMissing
                cornerRadius: 12
            }

            // The look-up, on the front card only.
            AbstractButton {
                objectName: "lookUpButton"
                visible: card.isTop && card.mainModel !== null
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 10
                width: 28
                height: 28
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: Theme.tooltipDelay
                ToolTip.text: qsTr("Look Up Info & Artwork (⇧O)")
                Accessible.name: qsTr("Look Up Info & Artwork")
                onClicked: cardModel.openEnrichmentPanel()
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
                x: (parent.width - width) / 2
                y: parent.height - 24
                padding: 0
                margins: Theme.spacingS
                modal: false
                focus: true
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                onClosed: cardModel.showEnrichmentPanel = false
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
                        model: cardModel.enrichmentPanel
                        currentArtwork: card.coverSource
                        onCloseRequested: cardModel.showEnrichmentPanel = false
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: card.compactHeader ? 18 : 21
                font.weight: Font.Bold
                color: Theme.primaryLabel
            }
            Label {
                objectName: "cardArtist"
                Layout.fillWidth: true
                text: card.artist.length > 0 ? card.artist : qsTr("Unknown Artist")
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: card.compactHeader ? 14 : 15
                color: Theme.secondaryLabel
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            StarRatingRow {
                rating: card.rating
                enabled: card.isTop
                onRatingChosen: (value) => card.ratingChosen(value)
            }
            Label {
                visible: card.energy >= 0
                text: "\u00B7"
                color: Theme.tertiaryLabel
            }
            EnergyBadge {
                visible: card.energy >= 0
                energy: Math.max(card.energy, 0)
            }
        }

        TrackDetailLine {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            detail: card.detailLine
        }

        // The removal mark of a pending Sort Out.
        Label {
            objectName: "removalMark"
            Layout.alignment: Qt.AlignHCenter
            visible: card.removalReason >= 0
            text: card.removalReason >= 0 ? card.removalTitles[card.removalReason] : ""
            font.family: Theme.fontFamily
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
            color: Theme.red
            leftPadding: 26
            rightPadding: 10
            topPadding: 4
            bottomPadding: 4
            background: Rectangle {
                radius: height / 2
                color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.14)
                Icon {
                    x: 9
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.removalReason >= 0 ? card.removalSymbols[card.removalReason] : ""
                    size: 12
                    color: Theme.red
                }
            }
        }
    }
}
