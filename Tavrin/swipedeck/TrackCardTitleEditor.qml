import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// Title and artist of the card, each edited in place after a double-click.
// Keeps only the editing flags; the drafts live in the fields.
ColumnLayout {
    id: editor

    required property TrackCardModel cardModel
    required property bool compactHeader
    property bool isEditingTitle: false
    property bool isEditingArtist: false
    // The field being edited, if any: a click beside it ends the edit.
    readonly property Item openField: isEditingTitle ? titleField : (isEditingArtist ? artistField : null)

    function beginTitleEdit() {
        titleField.text = cardModel.title
        isEditingTitle = true
        titleField.forceActiveFocus()
    }
    function beginArtistEdit() {
        artistField.text = cardModel.artist
        isEditingArtist = true
        artistField.forceActiveFocus()
    }
    // Return, Escape or a click elsewhere: the field goes and gives the keyboard back.
    function endTitleEdit() {
        isEditingTitle = false
        titleField.focus = false
        cardModel.setTextInputActive("card.title", false)
    }
    function endArtistEdit() {
        isEditingArtist = false
        artistField.focus = false
        cardModel.setTextInputActive("card.artist", false)
    }

    spacing: 2

    Label {
        id: titleLabel
        objectName: "cardTitle"
        Layout.fillWidth: true
        visible: !editor.isEditingTitle
        text: editor.cardModel.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: editor.compactHeader ? 1 : 2
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.title2Size
        font.weight: Font.DemiBold
        color: Theme.primaryLabel
        HoverHandler { id: titleHover }
        ToolTip.visible: titleHover.hovered
        ToolTip.delay: Theme.tooltipDelay
        ToolTip.text: DeckCopy.doubleClickToEdit
        // A drag past the threshold still reaches the deck's drag handler.
        MouseArea { anchors.fill: parent; onDoubleClicked: editor.beginTitleEdit() }
    }
    TextField {
        id: titleField
        objectName: "titleField"
        visible: editor.isEditingTitle
        Layout.fillWidth: true
        Layout.maximumWidth: 400
        placeholderText: DeckCopy.titlePlaceholder
        font.family: Theme.fontFamily
        font.pixelSize: Theme.title2Size
        Keys.onReturnPressed: { editor.endTitleEdit(); editor.cardModel.commitTitle(text) }
        Keys.onEnterPressed: { editor.endTitleEdit(); editor.cardModel.commitTitle(text) }
        Keys.onEscapePressed: { editor.endTitleEdit(); editor.cardModel.endEditing() }
        onActiveFocusChanged: {
            editor.cardModel.setTextInputActive("card.title", activeFocus)
            if (activeFocus)
                return
            // Clicking elsewhere drops the draft.
            editor.isEditingTitle = false
            if (!artistField.activeFocus)
                editor.cardModel.endEditing()
        }
    }

    Label {
        objectName: "cardArtist"
        Layout.fillWidth: true
        visible: !editor.isEditingArtist
        text: editor.cardModel.artistText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: Theme.fontFamily
        font.pixelSize: Theme.title3Size
        color: Theme.secondaryLabel
        HoverHandler { id: artistHover }
        ToolTip.visible: artistHover.hovered
        ToolTip.delay: Theme.tooltipDelay
        ToolTip.text: DeckCopy.doubleClickToEdit
        MouseArea { anchors.fill: parent; onDoubleClicked: editor.beginArtistEdit() }
    }
    TextField {
        id: artistField
        objectName: "artistField"
        visible: editor.isEditingArtist
        Layout.fillWidth: true
        Layout.maximumWidth: 400
        placeholderText: DeckCopy.artistPlaceholder
        font.family: Theme.fontFamily
        font.pixelSize: Theme.title3Size
        Keys.onReturnPressed: { editor.endArtistEdit(); editor.cardModel.commitArtist(text) }
        Keys.onEnterPressed: { editor.endArtistEdit(); editor.cardModel.commitArtist(text) }
        Keys.onEscapePressed: { editor.endArtistEdit(); editor.cardModel.endEditing() }
        onActiveFocusChanged: {
            editor.cardModel.setTextInputActive("card.artist", activeFocus)
            if (activeFocus)
                return
            editor.isEditingArtist = false
            if (!titleField.activeFocus)
                editor.cardModel.endEditing()
        }
    }
}
