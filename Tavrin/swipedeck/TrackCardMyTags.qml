pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// My Tags of the card under their separator. Scrolls by wheel or its bar when
// the card would outgrow its room; a drag on it still swipes the card.
ColumnLayout {
    id: section

    required property TrackCardModel cardModel
    required property bool tagsShown
    // The height left for the tags in the tallest card allowed.
    required property real room

    visible: cardModel.myTagsEnabled

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Theme.separator
    }
    Flickable {
        id: myTagsScroll
        objectName: "myTagsScroll"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(myTags.implicitHeight, Math.max(72, section.room))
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
                const y = section.cardModel.scrolledTagsOffset(myTagsScroll.contentY,
                                                               myTagsScroll.contentHeight - myTagsScroll.height,
                                                               event.pixelDelta.y, event.angleDelta.y)
                if (y < 0)
                    event.accepted = false
                else
                    myTagsScroll.contentY = y
            }
        }

        ColumnLayout {
            id: myTags
            objectName: "myTags"
            // Room for the scroll bar while it shows.
            width: myTagsScroll.width - (myTagsScroll.clip ? 12 : 0)
            spacing: 12
            Repeater {
                model: section.tagsShown ? section.cardModel.tagCategories : []
                delegate: TagCategorySectionView {
                    required property var modelData
                    Layout.fillWidth: true
                    categoryName: modelData.name
                    tags: modelData.tags
                    activeTagIDs: section.cardModel.activeTagIDs
                    pendingTagIDs: section.cardModel.pendingTagIDs
                    suggestedTags: section.cardModel.suggestedTags
                    onTagToggled: (tag) => section.cardModel.toggleTag(tag.id)
                }
            }
        }
    }
}
