import QtQuick
import QtQuick.Controls
import TavrinUI

// Header of a track's card: its cover, title and artist, the number of its
// changes. The context menu folds the card and discards all of its changes.
ReviewCardHeader {
    id: root

    property string artist
    property int rowCount: 0

    signal discardRequested()
    // The menu's Collapse or Expand: at once, without animation.
    signal toggleWithoutAnimationRequested()

    subtitle: artist !== "" ? artist : "Unknown Artist"
    countText: ReviewCardTexts.changeCountText(rowCount)
    Accessible.name: ReviewCardTexts.trackHeaderAccessibleName(title, artist, rowCount)

    onContextMenuRequested: menu.popup()

    Menu {
        id: menu
        objectName: "trackCardMenu"
        MenuItem {
            objectName: "toggleItem"
            text: root.expanded ? "Collapse" : "Expand"
            onTriggered: root.toggleWithoutAnimationRequested()
        }
        MenuSeparator {}
        MenuItem {
            objectName: "discardItem"
            text: ReviewCardTexts.discardTrackTitle(root.rowCount)
            palette.windowText: Theme.red
            onTriggered: root.discardRequested()
        }
    }
}
