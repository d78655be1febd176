pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The details column of the card: title and artist, the detail line with the
// genre chip and the inline look-up, the removal badge, stars and colours.
ColumnLayout {
    id: details

    required property TrackCardModel cardModel
    required property bool compactHeader
    required property bool isTop
    required property bool hasMainModel
    required property string detailLine
    readonly property alias openField: titleEditor.openField
    readonly property bool genrePopoverShown: !!genrePopover.object && (genrePopover.object as Popup).visible

    function beginGenreEdit() {
        genrePopover.active = true
        const popup = genrePopover.object as Popup
        popup.open()
    }

    spacing: 8

    TrackCardTitleEditor {
        id: titleEditor
        Layout.fillWidth: true
        cardModel: details.cardModel
        compactHeader: details.compactHeader
    }


    // Detail line: BPM, key, energy, genre chip, inline look-up.
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Label {
            objectName: "bpmText"
            text: DeckCopy.bpmValue.arg(details.cardModel.bpmText)
            font.family: Theme.digitsFamily
            font.pixelSize: Theme.calloutSize
            color: Theme.secondaryLabel
        }
        Label { visible: details.cardModel.keyText !== ""; text: AppCopy.middleDot; color: Theme.tertiaryLabel }
        Label {
            visible: details.cardModel.keyText !== ""
            text: details.cardModel.keyText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.calloutSize
            color: Theme.secondaryLabel
        }
        Label { visible: details.cardModel.energy >= 0; text: AppCopy.middleDot; color: Theme.tertiaryLabel }
        EnergyBadge { visible: details.cardModel.energy >= 0; energy: Math.max(details.cardModel.energy, 0) }
        Label { text: AppCopy.middleDot; color: Theme.tertiaryLabel }
        AbstractButton {
            id: genreChip
            objectName: "genreChip"
            implicitHeight: Math.max(28, genreLabel.implicitHeight + 6)
            implicitWidth: genreLabel.implicitWidth + 16
            hoverEnabled: true
            // Never over the field it opens.
            ToolTip.visible: hovered && !details.genrePopoverShown
            ToolTip.delay: Theme.tooltipDelay
            ToolTip.text: DeckCopy.editGenreHelp
            onClicked: details.beginGenreEdit()
            background: Item {
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: genreLabel.implicitHeight + 6
                    radius: height / 2
                    color: Theme.quaternaryLabel
                }
            }
            contentItem: Label {
                id: genreLabel
                text: details.cardModel.genreText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.label
            }

            // Made at the first edit of the genre, by click or key.
            Instantiator {
                id: genrePopover
                active: false
                delegate: Popup {
                    id: genrePopup
                    parent: genreChip
                    objectName: "genrePopover"
                    y: -height - Theme.spacingXS
                    padding: 12
                    focus: true
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                    onAboutToShow: genreField.text = details.cardModel.genre
                    onOpened: genreField.forceActiveFocus()
                    onClosed: {
                        details.cardModel.setTextInputActive("card.genre", false)
                        details.cardModel.endEditing()
                    }
                    background: Rectangle {
                        radius: Theme.panelRadius
                        color: Theme.popoverBackground
                        border.color: Theme.separator
                        border.width: 1
                    }
                    contentItem: ColumnLayout {
                        spacing: 8
                        Label {
                            text: DeckCopy.genre
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.captionSize
                            color: Theme.secondaryLabel
                        }
                        TextField {
                            id: genreField
                            objectName: "genreField"
                            Layout.preferredWidth: 220
                            placeholderText: DeckCopy.genre
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySize
                            onActiveFocusChanged: details.cardModel.setTextInputActive("card.genre", activeFocus && details.genrePopoverShown)
                            Keys.onReturnPressed: { details.cardModel.commitGenre(text); genrePopup.close() }
                            Keys.onEnterPressed: { details.cardModel.commitGenre(text); genrePopup.close() }
                        }
                    }
                }
            }
        }
        AbstractButton {
            objectName: "inlineLookUpButton"
            visible: details.isTop && details.cardModel.isMissingBasicInfo && details.hasMainModel
            implicitWidth: 28
            implicitHeight: 28
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: Theme.tooltipDelay
            ToolTip.text: details.cardModel.lookUpHelp
            Accessible.name: AppCopy.lookUpInfo
            onClicked: details.cardModel.openEnrichmentPanel()
            background: Item {}
            contentItem: Item {
                Icon { anchors.centerIn: parent; name: "magnifyingglass"; size: 15; color: Brand.violet }
            }
        }
        Item { Layout.fillWidth: true }
    }

    // The removal badge, or the detail line of the track.
    RowLayout {
        objectName: "removalBadge"
        visible: details.cardModel.removalReason >= 0
        spacing: 6
        Item {
            Layout.preferredWidth: badgeRow.implicitWidth + 12
            Layout.preferredHeight: badgeRow.implicitHeight + 6
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.15)
            }
            RowLayout {
                id: badgeRow
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                spacing: 6
                Icon {
                    name: details.cardModel.removalSymbol
                    size: 11
                    color: Theme.red
                }
                Label {
                    objectName: "removalMark"
                    text: details.cardModel.removalText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.Bold
                    color: Theme.red
                }
                AbstractButton {
                    objectName: "unmarkButton"
                    implicitWidth: 18
                    implicitHeight: 18
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.tooltipDelay
                    ToolTip.text: AppCopy.unmark
                    Accessible.name: DeckCopy.unmarkForRemoval
                    onClicked: details.cardModel.unmarkRemoval()
                    background: Item {}
                    contentItem: Item {
                        Icon { anchors.centerIn: parent; name: "xmark"; size: 9; color: Theme.red }
                    }
                }
            }
        }
    }
    TrackDetailLine {
        Layout.fillWidth: true
        visible: details.cardModel.removalReason < 0
        detail: details.detailLine
    }

    Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }

    StarRatingRow {
        objectName: "starRating"
        rating: details.cardModel.rating
        starSize: 17
        hitSize: 28
        onRatingChosen: (value) => details.cardModel.commitRating(value)
    }
    ColorSwatchGrid {
        objectName: "colorSwatches"
        activeColorID: details.cardModel.colorID
        names: details.cardModel.colorNames
        swatchSize: 22
        hitSize: 28
        columns: 4
        swatchSpacing: 3
        onColorChosen: (colorID) => details.cardModel.commitColor(colorID)
    }
}
