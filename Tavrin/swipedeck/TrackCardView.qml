import QtQuick
import QtQml.Models
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as GE
import TavrinUI
import Tavrin

// The card of one track on the deck: cover with its play control and look-up,
// title and artist edited in place, the detail line with the genre chip,
// stars and colours, the waveform with its cues, and My Tags. Every change
// goes through the card's TrackCardModel to the Change List; this view keeps
// only its editing flags and drafts.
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
    // Off, the My Tags chips are left out for now.
    property bool tagsShown: true
    // The tallest the card may be: beyond it the My Tags scroll.
    property real maxHeight: Infinity
    signal removeRequested(int reason)
    signal editingEnded()
    signal ratingChosen(int value)

    // View state: editing flags and drafts.
    property bool isEditingTitle: false
    property bool isEditingArtist: false
    property bool hoveringArtwork: false
    readonly property alias model: cardModel
    readonly property var removalTitles: [qsTr("Sort Out"), qsTr("Sort Out: Defective"), qsTr("Sort Out: Duplicate")]
    readonly property var removalWords: [qsTr("Unwanted"), qsTr("Defective"), qsTr("Duplicate")]
    readonly property var removalSymbols: ["trash", "exclamationmark.triangle", "doc.on.doc"]

    function beginTitleEdit() {
        titleField.text = cardModel.title
        card.isEditingTitle = true
        titleField.forceActiveFocus()
    }
    function beginArtistEdit() {
        artistField.text = cardModel.artist
        card.isEditingArtist = true
        artistField.forceActiveFocus()
    }
    // Return, Escape or a click elsewhere: the field goes and gives the keyboard back.
    function endTitleEdit() {
        card.isEditingTitle = false
        titleField.focus = false
        cardModel.setTextInputActive("card.title", false)
    }
    function endArtistEdit() {
        card.isEditingArtist = false
        artistField.focus = false
        cardModel.setTextInputActive("card.artist", false)
    }
    function beginGenreEdit() {
        genreField.text = cardModel.genre
        genrePopover.open()
    }

    // Each new request token asks once.
    onGenreEditRequestChanged: if (genreEditRequest !== "") beginGenreEdit()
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
            if (cardModel.hasDuplicatePlaylist)
                duplicateAlert.open()
            else
                duplicateAlert.close()
        }
        function onShowEnrichmentPanelChanged() {
            if (cardModel.showEnrichmentPanel)
                enrichmentPopover.open()
            else
                enrichmentPopover.close()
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
    GE.RectangularGlow {
        z: -1
        x: 0
        y: 6
        width: card.width
        height: card.height
        glowRadius: 12
        spread: 0
        cornerRadius: card.radius + glowRadius
        color: Qt.rgba(0, 0, 0, 0.22)
        visible: GraphicsInfo.api !== GraphicsInfo.Software
    }

    // A click beside an open title or artist field ends its edit unsaved.
    TapHandler {
        onTapped: (point) => {
            const field = card.isEditingTitle ? titleField : (card.isEditingArtist ? artistField : null)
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

            Item {
                id: artworkBlock
                objectName: "artworkBlock"
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: card.artworkSize
                Layout.preferredHeight: card.artworkSize

                HoverHandler { onHoveredChanged: card.hoveringArtwork = hovered }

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
                    layer.effect: GE.OpacityMask { maskSource: coverMask }
                    source: card.coverSource
                    // Decoded at the size it is drawn, in device pixels.
                    sourceSize: Qt.size(Math.ceil(card.artworkSize * Screen.devicePixelRatio),
                                        Math.ceil(card.artworkSize * Screen.devicePixelRatio))
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: cover.status === Image.Ready && cover.implicitWidth > 0
                }
                MissingFileOverlay {
                    anchors.fill: parent
                    visible: card.fileMissing || cardModel.isFileMissing
                    cornerRadius: 12
                }

                // Play control: shown while hovered or while this track is loaded.
                AbstractButton {
                    id: playButton
                    objectName: "playButton"
                    anchors.centerIn: parent
                    width: 64
                    height: 64
                    opacity: card.hoveringArtwork || cardModel.isCurrent ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: Theme.durationFast; easing.type: Easing.InOutQuad } }
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.tooltipDelay
                    ToolTip.text: cardModel.playHelp
                    Accessible.name: cardModel.playAccessibleName
                    Accessible.description: cardModel.playAccessibleValue
                    onClicked: cardModel.togglePlayback()
                    background: Rectangle {
                        radius: width / 2
                        color: Theme.ultraThinMaterial
                        border.color: Qt.rgba(1, 1, 1, 0.25)
                        border.width: 1
                    }
                    contentItem: Item {
                        Icon {
                            anchors.centerIn: parent
                            name: cardModel.isPlaying ? "pause.fill" : "play.fill"
                            size: 26
                            color: Theme.primaryLabel
                        }
                    }
                }

                // The look-up, on the front card only.
                AbstractButton {
                    objectName: "lookUpButton"
                    visible: card.isTop && card.mainModel !== null
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 8
                    width: 28
                    height: 28
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.tooltipDelay
                    ToolTip.text: cardModel.lookUpHelp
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
                    x: parent.width + Theme.spacingS
                    y: 0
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

            // Details column.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.minimumHeight: card.artworkSize
                spacing: 8

                // Title and artist, each edited in place after a double-click.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        id: titleLabel
                        objectName: "cardTitle"
                        Layout.fillWidth: true
                        visible: !card.isEditingTitle
                        text: cardModel.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: card.compactHeader ? 1 : 2
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.title2Size
                        font.weight: Font.DemiBold
                        color: Theme.primaryLabel
                        HoverHandler { id: titleHover }
                        ToolTip.visible: titleHover.hovered
                        ToolTip.delay: Theme.tooltipDelay
                        ToolTip.text: qsTr("Double-click to edit")
                        // A drag past the threshold still reaches the deck's drag handler.
                        MouseArea { anchors.fill: parent; onDoubleClicked: card.beginTitleEdit() }
                    }
                    TextField {
                        id: titleField
                        objectName: "titleField"
                        visible: card.isEditingTitle
                        Layout.fillWidth: true
                        Layout.maximumWidth: 400
                        placeholderText: qsTr("Title")
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.title2Size
                        Keys.onReturnPressed: { card.endTitleEdit(); cardModel.commitTitle(text) }
                        Keys.onEnterPressed: { card.endTitleEdit(); cardModel.commitTitle(text) }
                        Keys.onEscapePressed: { card.endTitleEdit(); cardModel.endEditing() }
                        onActiveFocusChanged: {
                            cardModel.setTextInputActive("card.title", activeFocus)
                            if (activeFocus)
                                return
                            // Clicking elsewhere drops the draft.
                            card.isEditingTitle = false
                            if (!artistField.activeFocus)
                                cardModel.endEditing()
                        }
                    }

                    Label {
                        objectName: "cardArtist"
                        Layout.fillWidth: true
                        visible: !card.isEditingArtist
                        text: cardModel.artistText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.title3Size
                        color: Theme.secondaryLabel
                        HoverHandler { id: artistHover }
                        ToolTip.visible: artistHover.hovered
                        ToolTip.delay: Theme.tooltipDelay
                        ToolTip.text: qsTr("Double-click to edit")
                        MouseArea { anchors.fill: parent; onDoubleClicked: card.beginArtistEdit() }
                    }
                    TextField {
                        id: artistField
                        objectName: "artistField"
                        visible: card.isEditingArtist
                        Layout.fillWidth: true
                        Layout.maximumWidth: 400
                        placeholderText: qsTr("Artist")
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.title3Size
                        Keys.onReturnPressed: { card.endArtistEdit(); cardModel.commitArtist(text) }
                        Keys.onEnterPressed: { card.endArtistEdit(); cardModel.commitArtist(text) }
                        Keys.onEscapePressed: { card.endArtistEdit(); cardModel.endEditing() }
                        onActiveFocusChanged: {
                            cardModel.setTextInputActive("card.artist", activeFocus)
                            if (activeFocus)
                                return
                            card.isEditingArtist = false
                            if (!titleField.activeFocus)
                                cardModel.endEditing()
                        }
                    }
                }

                // Detail line: BPM, key, energy, genre chip, inline look-up.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Label {
                        objectName: "bpmText"
                        text: cardModel.bpmText + " BPM"
                        font.family: Theme.digitsFamily
                        font.pixelSize: Theme.calloutSize
                        color: Theme.secondaryLabel
                    }
                    Label { visible: cardModel.keyText !== ""; text: "\u00B7"; color: Theme.tertiaryLabel }
                    Label {
                        visible: cardModel.keyText !== ""
                        text: cardModel.keyText
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.calloutSize
                        color: Theme.secondaryLabel
                    }
                    Label { visible: cardModel.energy >= 0; text: "\u00B7"; color: Theme.tertiaryLabel }
                    EnergyBadge { visible: cardModel.energy >= 0; energy: Math.max(cardModel.energy, 0) }
                    Label { text: "\u00B7"; color: Theme.tertiaryLabel }
                    AbstractButton {
                        id: genreChip
                        objectName: "genreChip"
                        implicitHeight: Math.max(28, genreLabel.implicitHeight + 6)
                        implicitWidth: genreLabel.implicitWidth + 16
                        hoverEnabled: true
                        // Never over the field it opens.
                        ToolTip.visible: hovered && !genrePopover.visible
                        ToolTip.delay: Theme.tooltipDelay
                        ToolTip.text: qsTr("Edit genre (E)")
                        onClicked: card.beginGenreEdit()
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
                            text: cardModel.genreText
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            maximumLineCount: 1
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.captionSize
                            color: Theme.label
                        }

                        Popup {
                            id: genrePopover
                            objectName: "genrePopover"
                            y: -height - Theme.spacingXS
                            padding: 12
                            focus: true
                            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                            onOpened: genreField.forceActiveFocus()
                            onClosed: {
                                cardModel.setTextInputActive("card.genre", false)
                                cardModel.endEditing()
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
                                    text: qsTr("Genre")
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.captionSize
                                    color: Theme.secondaryLabel
                                }
                                TextField {
                                    id: genreField
                                    objectName: "genreField"
                                    Layout.preferredWidth: 220
                                    placeholderText: qsTr("Genre")
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.bodySize
                                    onActiveFocusChanged: cardModel.setTextInputActive("card.genre", activeFocus && genrePopover.visible)
                                    Keys.onReturnPressed: { cardModel.commitGenre(text); genrePopover.close() }
                                    Keys.onEnterPressed: { cardModel.commitGenre(text); genrePopover.close() }
                                }
                            }
                        }
                    }
                    AbstractButton {
                        objectName: "inlineLookUpButton"
                        visible: card.isTop && cardModel.isMissingBasicInfo && card.mainModel !== null
                        implicitWidth: 28
                        implicitHeight: 28
                        hoverEnabled: true
                        ToolTip.visible: hovered
                        ToolTip.delay: Theme.tooltipDelay
                        ToolTip.text: cardModel.lookUpHelp
                        Accessible.name: qsTr("Look Up Info & Artwork")
                        onClicked: cardModel.openEnrichmentPanel()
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
                    visible: cardModel.removalReason >= 0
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
                                name: cardModel.removalReason >= 0 ? card.removalSymbols[cardModel.removalReason] : ""
                                size: 11
                                color: Theme.red
                            }
                            Label {
                                objectName: "removalMark"
                                text: cardModel.removalReason >= 0
                                      ? qsTr("Sorted Out \u00B7 %1").arg(card.removalWords[cardModel.removalReason]) : ""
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
                                ToolTip.text: qsTr("Unmark")
                                Accessible.name: qsTr("Unmark for removal")
                                onClicked: cardModel.unmarkRemoval()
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
                    visible: cardModel.removalReason < 0
                    detail: card.detailLine
                }

                Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }

                StarRatingRow {
                    objectName: "starRating"
                    rating: cardModel.rating
                    starSize: 17
                    hitSize: 28
                    onRatingChosen: (value) => cardModel.commitRating(value)
                }
                ColorSwatchGrid {
                    objectName: "colorSwatches"
                    activeColorID: cardModel.colorID
                    names: cardModel.colorNames
                    swatchSize: 22
                    hitSize: 28
                    columns: 4
                    swatchSpacing: 3
                    onColorChosen: (colorID) => cardModel.commitColor(colorID)
                }
            }
        }

        // Seek section: the waveform with its cues, or a plain bar; times; the error.
        ColumnLayout {
            id: seekSection
            Layout.fillWidth: true
            spacing: 3

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 56

                WaveformSeekBar {
                    id: seekBar
                    objectName: "waveformSeekBar"
                    anchors.fill: parent
                    visible: cardModel.hasWaveform
                    waveform: cardModel.waveform
                    cues: cardModel.cues
                    duration: cardModel.duration
                    progressFraction: cardModel.playedFraction
                    seekStepSeconds: cardModel.seekStepSeconds
                    accentColor: Theme.accent
                    onSeekFraction: (fraction) => cardModel.seekToFraction(fraction)
                    onJumpToCueRequested: (index, inSeconds) => cardModel.jumpToCue(inSeconds)
                    Accessible.role: Accessible.Slider
                    Accessible.name: qsTr("Playback position")
                    Accessible.description: accessibleValue
                    Accessible.onIncreaseAction: cardModel.seekToFraction(steppedFraction(1))
                    Accessible.onDecreaseAction: cardModel.seekToFraction(steppedFraction(-1))

                    Repeater {
                        model: seekBar.markers
                        delegate: Item {
                            id: marker
                            required property var modelData
                            readonly property bool isHot: modelData.letter !== ""
                            objectName: "cueMarker_" + modelData.index
                            x: modelData.x - 7
                            width: 14
                            height: 56
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.tooltip

                            Rectangle {
                                visible: marker.isHot
                                x: 6
                                width: 2
                                height: 56
                                color: marker.modelData.color
                            }
                            Rectangle {
                                visible: marker.isHot
                                x: 1
                                y: marker.modelData.level * 13
                                width: 12
                                height: 12
                                radius: 3
                                color: marker.modelData.color
                                Text {
                                    anchors.centerIn: parent
                                    text: marker.modelData.letter
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 8
                                    font.bold: true
                                    color: marker.modelData.darkText ? "black" : "white"
                                }
                            }
                            Shape {
                                visible: !marker.isHot
                                x: 2.5
                                y: marker.modelData.level * 13
                                width: 9
                                height: 7
                                ShapePath {
                                    strokeWidth: 0
                                    strokeColor: "transparent"
                                    fillColor: marker.modelData.color
                                    startX: 0; startY: 0
                                    PathLine { x: 9; y: 0 }
                                    PathLine { x: 4.5; y: 7 }
                                    PathLine { x: 0; y: 0 }
                                }
                            }
                            // Only the head takes the click; the rest of the strip seeks.
                            MouseArea {
                                objectName: "cueMarkerHead"
                                x: marker.isHot ? 1 : 2
                                y: marker.modelData.level * 13
                                width: marker.isHot ? 12 : 10
                                height: marker.isHot ? 12 : 14
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                ToolTip.visible: containsMouse
                                ToolTip.delay: Theme.tooltipDelay
                                ToolTip.text: marker.modelData.tooltip
                                onClicked: seekBar.jumpToCue(marker.modelData.index)
                            }
                        }
                    }
                }

                // Without a waveform: a plain bar in the same row.
                Item {
                    id: fallbackBar
                    objectName: "fallbackSeekBar"
                    visible: !cardModel.hasWaveform
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 8
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: Theme.quaternaryLabel
                    }
                    Rectangle {
                        height: parent.height
                        width: Math.max(0, parent.width * cardModel.playedFraction)
                        radius: height / 2
                        color: Theme.accent
                    }
                    MouseArea {
                        anchors.fill: parent
                        preventStealing: true
                        onPressed: (mouse) => cardModel.seekToFraction(mouse.x / width)
                        onPositionChanged: (mouse) => { if (pressed) cardModel.seekToFraction(mouse.x / width) }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "elapsedTime"
                    text: cardModel.elapsedText
                    font.family: Theme.digitsFamily
                    font.pixelSize: Theme.caption2Size
                    color: Theme.tertiaryLabel
                }
                Item { Layout.fillWidth: true }
                Label {
                    objectName: "durationTime"
                    text: cardModel.durationText
                    font.family: Theme.digitsFamily
                    font.pixelSize: Theme.caption2Size
                    color: Theme.tertiaryLabel
                }
            }

            RowLayout {
                visible: cardModel.playbackError !== ""
                spacing: 4
                Icon { name: "exclamationmark.triangle.fill"; size: 10; color: Theme.red }
                Label {
                    Layout.fillWidth: true
                    text: cardModel.playbackError
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.caption2Size
                    color: Theme.red
                    ToolTip.visible: errorHover.hovered
                    ToolTip.text: text
                    HoverHandler { id: errorHover }
                }
            }
        }

        // My Tags.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            visible: cardModel.myTagsEnabled
            color: Theme.separator
        }
        // Scrolls by wheel or its bar when the card would outgrow maxHeight;
        // a drag on it still swipes the card.
        Flickable {
            id: myTagsScroll
            objectName: "myTagsScroll"
            readonly property real room: card.maxHeight - 2 * 20 - header.implicitHeight - seekSection.implicitHeight
                                         - 1 - 3 * column.spacing
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(myTags.implicitHeight, Math.max(72, room))
            visible: cardModel.myTagsEnabled
            interactive: false
            clip: contentHeight > height
            contentWidth: width
            contentHeight: myTags.implicitHeight
            ScrollBar.vertical: ScrollBar {
                objectName: "myTagsScrollBar"
                policy: myTagsScroll.contentHeight > myTagsScroll.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            WheelHandler {
                onWheel: (event) => {
                    const overflow = myTagsScroll.contentHeight - myTagsScroll.height
                    if (overflow <= 0) {
                        event.accepted = false
                        return
                    }
                    const delta = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 40
                    myTagsScroll.contentY = Math.max(0, Math.min(overflow, myTagsScroll.contentY - delta))
                }
            }

            ColumnLayout {
                id: myTags
                objectName: "myTags"
                // Room for the scroll bar while it shows.
                width: myTagsScroll.width - (myTagsScroll.clip ? 12 : 0)
                spacing: 12
                Repeater {
                    model: card.tagsShown ? cardModel.tagCategories : []
                    delegate: TagCategorySectionView {
                        required property var modelData
                        Layout.fillWidth: true
                        categoryName: modelData.name
                        tags: modelData.tags
                        activeTagIDs: cardModel.activeTagIDs
                        pendingTagIDs: cardModel.pendingTagIDs
                        suggestedTags: cardModel.suggestedTags
                        onTagToggled: (tag) => cardModel.toggleTag(tag.id)
                    }
                }
            }
        }
    }

    // A row of the context menu: its symbol, then its text.
    component CardMenuItem: MenuItem {
        id: menuItem
        property string symbol
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        contentItem: RowLayout {
            spacing: 8
            opacity: menuItem.enabled ? 1 : 0.3
            Icon {
                name: menuItem.symbol
                size: 15
                color: label.color
            }
            Text {
                id: label
                Layout.fillWidth: true
                text: menuItem.text
                textFormat: Text.PlainText
                font: menuItem.font
                color: menuItem.highlighted ? menuItem.palette.highlightedText : menuItem.palette.windowText
            }
        }
    }

    // Made at the first right-click: every card of the stack, and every card
    // that comes in, would make it otherwise.
    property bool contextMenuUsed: false
    Instantiator {
        id: contextMenu
        active: card.contextMenuUsed
        delegate: Menu {
            parent: card
            objectName: "cardContextMenu"
            // The entry of the "Add to Playlist" submenu.
            delegate: CardMenuItem { symbol: "text.badge.plus" }

            PlaylistAddMenu {
                objectName: "cardPlaylistMenu"
                appState: card.mainModel
                trackID: card.trackID
                onSelected: (playlistID, name, alreadyMember) => cardModel.selectPlaylist(playlistID, alreadyMember)
            }
            MenuSeparator {}
            MenuSectionHeader { text: qsTr("Sort Out") }
            CardMenuItem {
                objectName: "sortOutItem_0"
                text: card.removalTitles[0]
                symbol: "trash"
                onTriggered: card.removeRequested(0)
            }
            CardMenuItem {
                objectName: "sortOutItem_1"
                text: card.removalTitles[1]
                symbol: "exclamationmark.triangle"
                onTriggered: card.removeRequested(1)
            }
            CardMenuItem {
                objectName: "sortOutItem_2"
                text: card.removalTitles[2]
                symbol: "doc.on.doc"
                onTriggered: card.removeRequested(2)
            }
            CardMenuItem {
                objectName: "unmarkItem"
                text: qsTr("Unmark")
                symbol: "arrow.uturn.backward"
                visible: cardModel.removalReason >= 0
                height: visible ? implicitHeight : 0
                onTriggered: cardModel.unmarkRemoval()
            }
            MenuSeparator {}
            CardMenuItem {
                objectName: "lookUpItem"
                text: qsTr("Look Up Info & Artwork\u2026")
                symbol: "sparkles"
                onTriggered: cardModel.openEnrichmentPanel()
            }
        }
    }

    Dialog {
        id: duplicateAlert
        objectName: "duplicatePlaylistAlert"
        anchors.centerIn: Overlay.overlay
        modal: true
        title: cardModel.duplicatePlaylistTitle
        onClosed: cardModel.cancelDuplicateAddition()
        contentItem: Label {
            text: qsTr("Like in rekordbox, the track will then appear twice in the playlist.")
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
            color: Theme.label
        }
        footer: DialogButtonBox {
            Button {
                objectName: "addAnywayButton"
                text: qsTr("Add Anyway")
                onClicked: cardModel.confirmDuplicateAddition()
            }
            Button {
                objectName: "cancelDuplicateButton"
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: cardModel.cancelDuplicateAddition()
            }
        }
    }
}
