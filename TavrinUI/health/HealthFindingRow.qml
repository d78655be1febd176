pragma ComponentBehavior: Bound
import QtQuick
import TavrinUI

// One finding: the severity badge (rank or symbol), title, detail and
// weight, the explanation and genre spellings in pillar rows, and the Fix
// button (or a hint's text in a prominent row). Side by side when that fits
// the width, else the action goes below, indented.
Item {
    id: root

    required property int rank
    required property bool prominent
    required property string severity
    required property string title
    required property string symbol
    required property string detail
    required property string explanation
    required property var variantLines
    required property bool showsButton
    required property string actionTitle
    required property string actionSymbol
    required property string hintText

    signal fix()

    objectName: "findingRow"

    readonly property color severityColor: severity === "high" ? Theme.red
                                         : severity === "medium" ? Theme.orange
                                         : severity === "low" ? Theme.yellow : Theme.secondaryLabel
    readonly property real availableWidth: width - 2 * Theme.healthRowPaddingH
    readonly property real actionImplicitWidth: actionArea.implicitWidth
    readonly property real textsNaturalWidth: Math.max(titleText.implicitWidth, detailText.implicitWidth,
                                                       explanationText.visible ? explanationText.implicitWidth : 0)
    // The wide layout fits when badge, the text column at its natural width
    // (at least 200), the gap and the action area fit side by side.
    readonly property bool wide: Theme.healthBadgeSize + Theme.healthRowSpacing
                                 + Math.max(Theme.healthRowTextMinWidth, textsNaturalWidth)
                                 + (actionArea.visible ? Theme.spacingS + actionImplicitWidth : 0)
                                 <= availableWidth

    implicitWidth: Theme.healthBadgeSize + Theme.healthRowSpacing + Theme.healthRowTextMinWidth
                   + 2 * Theme.healthRowPaddingH
    implicitHeight: (wide ? Math.max(badge.height, texts.height, actionArea.visible ? actionArea.height : 0)
                          : Math.max(badge.height, texts.height)
                            + (actionArea.visible ? Theme.healthListSpacing + actionArea.height : 0))
                    + 2 * Theme.healthRowPaddingV

    Rectangle {
        id: badge
        objectName: "findingBadge"
        x: Theme.healthRowPaddingH
        y: root.wide ? (root.height - height) / 2 : Theme.healthRowPaddingV
        width: Theme.healthBadgeSize
        height: Theme.healthBadgeSize
        radius: width / 2
        color: Qt.rgba(root.severityColor.r, root.severityColor.g, root.severityColor.b, Theme.healthBadgeFillOpacity)
        Text {
            objectName: "rankText"
            anchors.centerIn: parent
            visible: root.rank > 0
            text: String(root.rank)
            textFormat: Text.PlainText
            font.family: Theme.roundedFamily
            font.pixelSize: Theme.healthRankSize
            font.weight: Font.Bold
            color: root.severityColor
        }
        Icon {
            objectName: "badgeSymbol"
            anchors.centerIn: parent
            visible: root.rank <= 0
            name: root.symbol
            size: Theme.healthBadgeSymbolSize + 2
            color: root.severityColor
        }
    }

    Column {
        id: texts
        objectName: "findingTexts"
        x: badge.x + badge.width + Theme.healthRowSpacing
        y: root.wide ? (root.height - height) / 2 : Theme.healthRowPaddingV
        width: root.wide ? root.availableWidth - (x - Theme.healthRowPaddingH)
                           - (actionArea.visible ? Theme.spacingS + actionArea.width : 0)
                         : root.availableWidth - (x - Theme.healthRowPaddingH)
        spacing: 2

        Text {
            id: titleText
            objectName: "findingTitle"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            font.weight: Font.Medium
            color: Theme.label
        }
        Text {
            id: detailText
            width: parent.width
            text: root.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption
            color: Theme.secondaryLabel
        }
        Text {
            id: explanationText
            objectName: "findingExplanation"
            width: parent.width
            visible: root.explanation !== ""
            text: root.explanation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption
            color: Theme.tertiaryLabel
        }
        Repeater {
            objectName: "variantLines"
            model: root.variantLines
            delegate: Text {
                required property string modelData
                width: parent ? parent.width : 0
                text: modelData
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.caption2
                color: Theme.secondaryLabel
            }
        }
    }

    Item {
        id: actionArea
        objectName: "actionArea"
        visible: root.showsButton || root.hintText !== ""
        x: root.wide ? root.width - Theme.healthRowPaddingH - width
                     : Theme.healthRowPaddingH + Theme.healthRowNarrowIndent
        y: root.wide ? (root.height - height) / 2
                     : Theme.healthRowPaddingV + Math.max(badge.height, texts.height) + Theme.healthListSpacing
        implicitWidth: root.showsButton ? fixButton.implicitWidth
                                        : Math.min(Theme.healthHintMaxWidth, hint.implicitWidth)
        implicitHeight: root.showsButton ? fixButton.implicitHeight : hint.implicitHeight
        width: root.wide ? implicitWidth
                         : Math.min(implicitWidth, root.availableWidth - Theme.healthRowNarrowIndent)
        height: root.showsButton ? fixButton.height : hint.height

        KitButton {
            id: fixButton
            objectName: "fixButton"
            visible: root.showsButton
            prominent: root.prominent
            tint: Brand.violet
            text: root.actionTitle
            systemImage: root.actionSymbol
            onClicked: root.fix()
        }
        Text {
            id: hint
            objectName: "hintText"
            visible: !root.showsButton
            width: parent.width
            text: root.hintText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption
            color: Theme.secondaryLabel
        }
    }
}
