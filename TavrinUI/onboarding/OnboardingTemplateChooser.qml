pragma ComponentBehavior: Bound
import QtQuick
import TavrinUI

// The template cards in the first arrangement that fits: one row (cards at
// least 190 wide), two rows (three or more cards, at least 300 wide), or
// one column. A chooser with one card works as a switch.
Item {
    id: root

    required property OnboardingWizardModel wizard
    readonly property var cards: wizard.templateCards
    readonly property int count: cards.length
    readonly property real gap: 10
    readonly property int firstRowCount: Math.floor((count + 1) / 2)
    readonly property string arrangement: count * Theme.templateCardMinWidth + (count - 1) * gap <= width ? "row"
        : count >= 3 && firstRowCount * 300 + (firstRowCount - 1) * gap <= width ? "twoRows" : "column"
    property real tallest: 0

    objectName: "templateChooser"
    implicitHeight: arrangement === "row" ? tallest
        : arrangement === "twoRows" ? 2 * tallest + gap
        : Array.from({ length: repeater.count }, (_, i) => repeater.itemAt(i)?.implicitHeight ?? 0)
              .reduce((total, h) => total + h, 0) + Math.max(0, repeater.count - 1) * gap

    function measure() {
        let most = 0
        for (let i = 0; i < repeater.count; ++i)
            most = Math.max(most, repeater.itemAt(i)?.implicitHeight ?? 0)
        tallest = most
    }

    Repeater {
        id: repeater
        model: root.cards
        onItemAdded: root.measure()
        delegate: Rectangle {
            id: card
            required property var modelData
            required property int index
            readonly property bool selected: modelData.selected === true
            readonly property int rowIndex: root.arrangement === "twoRows" && index >= root.firstRowCount ? 1 : 0
            readonly property int inRow: root.arrangement === "row" ? root.count
                                       : root.arrangement === "twoRows"
                                         ? (rowIndex === 0 ? root.firstRowCount : root.count - root.firstRowCount) : 1
            readonly property int column: root.arrangement === "row" ? index
                                        : root.arrangement === "twoRows"
                                          ? (rowIndex === 0 ? index : index - root.firstRowCount) : 0

            objectName: "template_" + modelData.name
            width: (root.width - (inRow - 1) * root.gap) / inRow
            x: column * (width + root.gap)
            y: root.arrangement === "row" ? 0
                : root.arrangement === "twoRows" ? rowIndex * (root.tallest + root.gap)
                : Array.from({ length: index }, (_, i) => (repeater.itemAt(i)?.implicitHeight ?? 0) + root.gap)
                      .reduce((top, h) => top + h, 0)
            implicitHeight: content.implicitHeight + 20
            height: root.arrangement === "column" ? implicitHeight : root.tallest
            onImplicitHeightChanged: root.measure()
            radius: 14
            color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g,
                           Theme.underPageBackground.b, Theme.healthCardFillOpacity)
            border.width: selected ? 1.5 : 1
            border.color: selected ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.7)
                                   : Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.08)
            Accessible.role: Accessible.Button
            Accessible.name: modelData.title
            Accessible.checkable: true
            Accessible.checked: selected
            Accessible.onPressAction: root.wizard.chooseTemplate(card.modelData.name)

            Item {
                id: content
                x: 12
                width: card.width - 24
                implicitHeight: Math.max(texts.implicitHeight, 26)
                anchors.verticalCenter: parent.verticalCenter
                Item {
                    id: symbol
                    width: 26
                    height: parent.height
                    Icon {
                        anchors.centerIn: parent
                        name: card.modelData.systemImage
                        size: Theme.title3Size + 1
                        color: card.selected ? Brand.violet : Theme.secondaryLabel
                    }
                }
                Column {
                    id: texts
                    x: symbol.width + 10
                    width: parent.width - x - mark.width - 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1
                    Text {
                        width: parent.width
                        text: card.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.subheadlineSemibold
                        color: Theme.label
                    }
                    Text {
                        width: parent.width
                        text: card.modelData.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: Theme.caption
                        color: Theme.secondaryLabel
                    }
                }
                Icon {
                    id: mark
                    objectName: "selectionMark"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property string symbolName: card.modelData.mark
                    name: symbolName
                    size: 16
                    color: card.selected ? Brand.violet : Theme.tertiaryLabel
                }
            }
            TapHandler { onTapped: root.wizard.chooseTemplate(card.modelData.name) }
        }
    }
}
