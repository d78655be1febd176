import QtQuick
import TavrinUI

// One pillar of the health score: title and percent, the gradient bar, what
// the pillar covers, the My Tags note where it applies, weight and checks.
Rectangle {
    id: root

    required property string pillarId
    required property string title
    required property string symbol
    required property string percentText
    required property real fraction
    required property string subtitle
    required property string myTagsNote
    required property string footer

    objectName: "pillar_" + pillarId
    implicitWidth: column.implicitWidth + 2 * Theme.healthCardPadding
    implicitHeight: column.implicitHeight + 2 * Theme.healthCardPadding
    radius: Theme.healthCardRadius
    color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g, Theme.underPageBackground.b,
                   Theme.healthCardFillOpacity)

    Accessible.role: Accessible.Grouping
    Accessible.name: title + " " + percentText

    Column {
        id: column
        x: Theme.healthCardPadding
        y: Theme.healthCardPadding
        width: root.width - 2 * Theme.healthCardPadding
        spacing: Theme.healthCardSpacing

        Item {
            width: parent.width
            implicitWidth: label.implicitWidth + Theme.healthLabelSpacing + percent.implicitWidth
            height: Math.max(label.height, percent.height)
            FixedIconLabel {
                id: label
                anchors.baseline: percent.baseline
                text: root.title
                symbol: root.symbol
                color: Theme.label
                font: Theme.subheadlineSemibold
            }
            Text {
                id: percent
                objectName: "pillarPercent"
                anchors.right: parent.right
                text: root.percentText
                textFormat: Text.PlainText
                font.family: Theme.digitsFamily
                font.pixelSize: Theme.title3Size
                font.weight: Font.Bold
                color: Theme.label
            }
        }

        Item {
            objectName: "pillarBar"
            width: parent.width
            height: Theme.healthBarHeight
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.1)
            }
            BrandGradient {
                objectName: "pillarBarFill"
                width: Math.max(Theme.healthBarHeight, parent.width * root.fraction)
                height: parent.height
                radius: height / 2
            }
        }

        Text {
            width: parent.width
            text: root.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption
            color: Theme.secondaryLabel
        }

        Row {
            objectName: "myTagsNote"
            visible: root.myTagsNote !== ""
            width: parent.width
            spacing: Theme.healthLabelSpacing
            Icon {
                name: "tag.slash"
                size: Theme.caption2Size + 2
                color: Theme.secondaryLabel
            }
            Text {
                width: parent.width - x
                text: root.myTagsNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.caption2
                color: Theme.secondaryLabel
            }
        }

        Text {
            width: parent.width
            text: root.footer
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption2
            color: Theme.tertiaryLabel
        }
    }
}
