import QtQuick
import TavrinUI

// Header of the card of My Tag library changes. It has no context menu.
ReviewCardHeader {
    id: root

    property int rowCount: 0

    title: "Library Changes"
    subtitle: "My Tags: written to rekordbox before the track changes"
    countText: ReviewCardTexts.changeCountText(rowCount)
    Accessible.name: ReviewCardTexts.libraryHeaderAccessibleName(rowCount)
    tile: Component {
        ReviewSymbolTile {
            systemName: "tag.square.fill"
            tint: Brand.violet
            symbolSize: 26
        }
    }
}
