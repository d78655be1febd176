import QtQuick
import TavrinUI

// Header of the "Sorted Out" card: every track marked for removal.
ReviewCardHeader {
    id: root

    property int trackCount: 0
    property string detailText

    title: "Sorted Out"
    subtitle: detailText
    countText: ReviewCardTexts.trackCountText(trackCount)
    Accessible.name: title
    tile: Component {
        ReviewSymbolTile {
            systemName: "trash.fill"
            tint: Theme.red
            symbolSize: 22
        }
    }
}
