import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects as GE
import TavrinUI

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
    signal removeRequested(int reason)
    signal editingEnded()
    signal ratingChosen(int value)

    readonly property real padding: compactHeader ? 18 : 24
    readonly property var removalTitles: [qsTr("Sort Out"), qsTr("Sort Out: Defective"), qsTr("Sort Out: Duplicate")]
    readonly property var removalSymbols: ["trash", "exclamationmark.triangle", "doc.on.doc"]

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
