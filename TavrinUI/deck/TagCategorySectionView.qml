pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI

// One My Tag category: its name upper-cased over its tags as chips in
// flowing rows, ordered by their sequence.
Column {
    id: root

    required property string categoryName
    // [{id, name, seq}]
    required property var tags
    property var activeTagIDs: []
    property var pendingTagIDs: []
    // tag id -> reason
    property var suggestedTags: ({})
    property bool centered: false
    signal tagToggled(var tag)

    spacing: 6

    Label {
        width: parent.width
        text: root.categoryName.toUpperCase()
        textFormat: Text.PlainText
        horizontalAlignment: root.centered ? Text.AlignHCenter : Text.AlignLeft
        font.family: Theme.fontFamily
        font.pixelSize: Theme.caption2Size
        font.weight: Font.DemiBold
        color: Theme.secondaryLabel
    }

    ChipFlow {
        width: parent.width
        spacing: 6
        rowSpacing: 6
        centered: root.centered

        Repeater {
            model: DeckWidgetRules.sortedTags(root.tags)
            delegate: TagChipView {
                required property var modelData
                name: modelData.name
                isActive: root.activeTagIDs.indexOf(modelData.id) >= 0
                isPending: root.pendingTagIDs.indexOf(modelData.id) >= 0
                hasSuggestion: !isActive && root.suggestedTags[modelData.id] !== undefined
                suggestionReason: root.suggestedTags[modelData.id] ?? ""
                onClicked: root.tagToggled(modelData)
            }
        }
    }
}
