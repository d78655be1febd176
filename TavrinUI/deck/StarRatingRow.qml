pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI

// Five stars for a rating of 0 to 5. Hover previews, a click reports the
// choice (the current rating again clears it); the row never changes its own
// `rating`.
Row {
    id: root

    required property int rating
    property real starSize: 17
    property real hitSize: 28
    signal ratingChosen(int value)

    // The star under the pointer, 0 for none.
    property int hoveredStar: 0

    spacing: 2
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Rating")
    Accessible.description: DeckWidgetRules.ratingValue(rating)

    Repeater {
        model: 5
        delegate: AbstractButton {
            id: star
            required property int index
            readonly property int number: index + 1
            readonly property int look: DeckWidgetRules.starStyle(number, root.rating, root.hoveredStar)

            objectName: "star" + number
            implicitWidth: root.hitSize
            implicitHeight: root.hitSize
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: DeckWidgetRules.starTooltip(number, root.rating)
            Accessible.name: DeckWidgetRules.starLabel(number)
            Accessible.checked: root.rating >= number
            Accessible.description: number === root.rating ? qsTr("Select again to clear the rating") : ""

            onHoveredChanged: {
                if (hovered)
                    root.hoveredStar = number
                else
                    root.hoveredStar = DeckWidgetRules.hoverAfterLeaving(number, root.hoveredStar)
            }
            onClicked: root.ratingChosen(DeckWidgetRules.starChoice(number, root.rating))

            // The star alone, centred by the padding: five on every card.
            padding: (root.hitSize - root.starSize) / 2
            contentItem: Icon {
                size: root.starSize
                name: DeckWidgetRules.starFilled(star.number, root.rating, root.hoveredStar) ? "star.fill" : "star"
                color: star.look === 0 ? Theme.secondaryLabel
                     : star.look === 2 ? Qt.rgba(Theme.yellow.r, Theme.yellow.g, Theme.yellow.b, 0.55)
                     : Theme.yellow
                Behavior on color { ColorAnimation { duration: 100 } }
            }
            background: null
        }
    }
}
