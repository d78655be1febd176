pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The card of one track on the deck: cover with its play control and look-up,
// title and artist edited in place, the detail line with the genre chip,
// stars and colours, the waveform with its cues, and My Tags. Every change
// goes through the card's TrackCardModel to the Change List; the views keep
// only their editing flags and drafts.
// ("qmllint disable" marks lines with button box roles this qmllint lacks.)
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
    property AppState mainModel: null
    // Off, the My Tags chips are left out for now.
    property bool tagsShown: true
    // The tallest the card may be: beyond it the My Tags scroll.
    property real maxHeight: Infinity
    signal removeRequested(int reason)
    signal editingEnded()
    signal ratingChosen(int value)

    readonly property alias model: cardModel

    // Each new request token asks once.
    onGenreEditRequestChanged: if (genreEditRequest !== "") details.beginGenreEdit()
    onEnrichRequestChanged: if (enrichRequest !== "" && isTop) cardModel.openEnrichmentPanel()

    TrackCardModel {
        id: cardModel
        appState: card.mainModel
        trackID: card.trackID
        onEditingEnded: card.editingEnded()
    }

    Connections {
        target: cardModel
        function onDuplicatePlaylistChanged() {
            if (cardModel.hasDuplicatePlaylist) {
                card.duplicateAlertUsed = true;
                (duplicateAlert.object as Dialog).open()
            } else if (duplicateAlert.object) {
                (duplicateAlert.object as Dialog).close()
            }
        }
    }

    width: cardWidth
    implicitHeight: column.implicitHeight + 2 * 20
    radius: 16
    // Opaque: the cards under it must not show through.
    color: Theme.dark ? "#2a2a2e" : "#ffffff"
    border.color: Theme.separator
    border.width: 1

    // Its shadow, drawn beneath the card.
    CardShadow {
        z: -1
        x: 0
        y: 6
        width: card.width
        height: card.height
        glowRadius: 12
        cornerRadius: card.radius + glowRadius
        color: Qt.rgba(0, 0, 0, 0.22)
        visible: GraphicsInfo.api !== GraphicsInfo.Software
    }

    // A click beside an open title or artist field ends its edit unsaved.
    TapHandler {
        onTapped: (point) => {
            const field = details.openField
            if (field && !field.contains(field.mapFromItem(card, point.position)))
                card.forceActiveFocus()
        }
    }

    // The context menu, of the top card only: a tap handler's grab is passive,
    // so the cards stacked below would open theirs for the same click.
    TapHandler {
        enabled: card.isTop
        acceptedButtons: Qt.RightButton
        onTapped: (point) => {
            card.contextMenuUsed = true
            contextMenu.object.popup(point.position.x, point.position.y)
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        // Header: artwork block and details column.
        RowLayout {
            id: header
            Layout.fillWidth: true
            spacing: 16

            TrackCardArtwork {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: card.artworkSize
                Layout.preferredHeight: card.artworkSize
                cardModel: card.model
                coverSource: card.coverSource
                artworkSize: card.artworkSize
                isTop: card.isTop
                fileMissing: card.fileMissing
                hasMainModel: card.mainModel !== null
            }

            TrackCardDetails {
                id: details
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.minimumHeight: card.artworkSize
                cardModel: card.model
                compactHeader: card.compactHeader
                isTop: card.isTop
                hasMainModel: card.mainModel !== null
                detailLine: card.detailLine
            }
        }

        TrackCardSeekStrip {
            id: seekSection
            Layout.fillWidth: true
            cardModel: card.model
        }

        TrackCardMyTags {
            Layout.fillWidth: true
            spacing: column.spacing
            cardModel: card.model
            tagsShown: card.tagsShown
            room: card.maxHeight - 2 * 20 - header.implicitHeight - seekSection.implicitHeight - 1 - 3 * column.spacing
        }
    }

    // Made at the first right-click: every card of the stack, and every card
    // that comes in, would make it otherwise.
    property bool contextMenuUsed: false
    Instantiator {
        id: contextMenu
        active: card.contextMenuUsed
        delegate: TrackCardMenu {
            parent: card
            cardModel: card.model
            appState: card.mainModel
            trackID: card.trackID
            onRemoveRequested: (reason) => card.removeRequested(reason)
        }
    }

    // Made when a playlist first holds the track already.
    property bool duplicateAlertUsed: false
    Instantiator {
        id: duplicateAlert
        active: card.duplicateAlertUsed
        delegate: Dialog {
            parent: card
            objectName: "duplicatePlaylistAlert"
            anchors.centerIn: Overlay.overlay
            // As wide as the other alerts: the wrapped text has no width of its own.
            width: 360
            modal: true
            title: cardModel.duplicatePlaylistTitle
            onClosed: cardModel.cancelDuplicateAddition()
            contentItem: Label {
                text: DeckCopy.duplicateEntryDetail
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
                color: Theme.label
            }
            footer: DialogButtonBox {
                Button {
                    objectName: "addAnywayButton"
                    text: DeckCopy.addAnyway
                    onClicked: cardModel.confirmDuplicateAddition()
                }
                Button {
                    objectName: "cancelDuplicateButton"
                    text: AppCopy.cancel
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable
                    onClicked: cardModel.cancelDuplicateAddition()
                }
            }
        }
    }
}
