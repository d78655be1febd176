pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI

// One My Tag as a capsule toggle: filled while the track carries it, an
// orange dot while an edit of it is pending, sparkles and a violet border
// while it is only suggested.
AbstractButton {
    id: chip

    required property string name
    property bool isActive: false
    property bool isPending: false
    property bool hasSuggestion: false
    property string suggestionReason: ""
    readonly property bool suggested: hasSuggestion && !isActive

    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    implicitHeight: Math.max(28, implicitContentHeight + topPadding + bottomPadding)
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: DeckWidgetRules.chipHelp(name, isPending, suggested, suggestionReason)
    Accessible.checked: isActive
    Accessible.description: isPending ? "pending" : (suggested ? "suggested" : "")

    background: Rectangle {
        radius: height / 2
        color: chip.isActive ? Theme.accent : Theme.quaternaryLabel
        border.width: chip.suggested ? 1.2 : 0
        border.color: Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.8)
    }
    // The text with room for the marks beside it; a chip is made for every
    // tag on every card, so it makes no more than it shows.
    contentItem: Label {
        text: chip.name
        textFormat: Text.PlainText
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        leftPadding: chip.suggested ? 8 + 5 : 0
        rightPadding: chip.isPending ? 5 + 5 : 0
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionSize
        color: chip.isActive ? "white" : Theme.label

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            x: parent.width - width
            visible: chip.isPending
            width: 5
            height: 5
            radius: 2.5
            color: Theme.orange
        }
    }
    Instantiator {
        active: chip.suggested
        delegate: Icon {
            parent: chip.contentItem
            y: (chip.contentItem.height - height) / 2
            name: "sparkles"
            size: 8
            color: Brand.violet
        }
    }
}
