pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import TavrinUI

// The guide's body: the lead, the personal summary when the report gives
// one, and the four section cards in as many columns of 300 to 520 as fit.
Column {
    id: root

    // A HealthReport, or null.
    property var report: null
    readonly property alias practices: practicesModel
    readonly property int columns: Math.max(1, Math.floor((width + Theme.practicesGridSpacing)
                                                          / (Theme.practicesCellMinWidth + Theme.practicesGridSpacing)))

    spacing: Theme.spacingL

    BestPracticesModel {
        id: practicesModel
        report: root.report
    }

    Text {
        width: root.width
        text: BestPracticesCopy.lead
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.callout
        color: Theme.secondaryLabel
    }

    Rectangle {
        objectName: "personalSummary"
        visible: practicesModel.personalLine !== ""
        width: root.width
        height: summaryRow.implicitHeight + 2 * Theme.healthCardPadding
        radius: Theme.healthCardRadius
        color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g, Theme.underPageBackground.b,
                       Theme.healthCardFillOpacity)
        border.width: 1
        border.color: Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.45)
        Row {
            id: summaryRow
            x: Theme.healthCardPadding
            y: Theme.healthCardPadding
            width: parent.width - 2 * Theme.healthCardPadding
            spacing: Theme.healthListSpacing
            Icon {
                name: "person.crop.circle.badge.checkmark"
                size: Theme.calloutSize + 4
                color: Brand.violet
            }
            Text {
                width: parent.width - x
                text: practicesModel.personalLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.calloutMedium
                color: Theme.label
            }
        }
    }

    GridLayout {
        objectName: "practicesGrid"
        width: Math.min(root.width, root.columns * Theme.practicesCellMaxWidth
                                    + (root.columns - 1) * Theme.practicesGridSpacing)
        columns: root.columns
        rowSpacing: Theme.practicesGridSpacing
        columnSpacing: Theme.practicesGridSpacing

        Repeater {
            model: practicesModel
            delegate: Rectangle {
                id: card
                required property string sectionId
                required property string title
                required property string systemImage
                required property var items
                objectName: "practices_" + sectionId
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: Theme.practicesCellMinWidth
                Layout.maximumWidth: Theme.practicesCellMaxWidth
                implicitHeight: cardColumn.implicitHeight + 2 * Theme.healthCardPadding
                radius: Theme.healthCardRadius
                color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g,
                               Theme.underPageBackground.b, Theme.healthCardFillOpacity)

                Column {
                    id: cardColumn
                    x: Theme.healthCardPadding
                    y: Theme.healthCardPadding
                    width: card.width - 2 * Theme.healthCardPadding
                    spacing: Theme.spacingM

                    FixedIconLabel {
                        text: card.title
                        symbol: card.systemImage
                        iconWidth: Theme.practicesIconWidth
                        spacing: Theme.healthListSpacing
                        uppercase: true
                        Accessible.role: Accessible.Heading
                        Accessible.name: card.title
                    }

                    Repeater {
                        model: card.items
                        delegate: Row {
                            id: itemRow
                            required property var modelData
                            readonly property color tone: modelData.tone === "orange" ? Theme.orange
                                                        : modelData.tone === "green" ? Theme.green
                                                        : Theme.secondaryLabel
                            objectName: "item_" + modelData.title
                            width: cardColumn.width
                            spacing: Theme.healthListSpacing
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData.title + " " + modelData.badge + " " + modelData.text

                            Item {
                                width: Theme.practicesIconWidth
                                height: statusIcon.height + 1
                                Icon {
                                    id: statusIcon
                                    objectName: "statusSymbol"
                                    readonly property string symbol: itemRow.modelData.symbol
                                    y: 1
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    name: symbol
                                    size: Theme.title3Size
                                    color: itemRow.tone
                                }
                            }
                            Column {
                                width: itemRow.width - x
                                spacing: 2
                                Flow {
                                    width: parent.width
                                    spacing: Theme.healthLabelSpacing
                                    Text {
                                        width: Math.min(implicitWidth, parent.width)
                                        text: itemRow.modelData.title
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.subheadlineSize
                                        font.weight: Font.Medium
                                        color: Theme.label
                                    }
                                    Text {
                                        objectName: "statusBadge"
                                        visible: itemRow.modelData.badge !== ""
                                        text: itemRow.modelData.badge
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.caption2Size
                                        font.weight: Font.DemiBold
                                        color: itemRow.tone
                                    }
                                }
                                Text {
                                    width: parent.width
                                    text: itemRow.modelData.text
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Theme.caption
                                    color: Theme.secondaryLabel
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
