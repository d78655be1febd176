pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// Step 4: the library's My Tag situation, the template cards, and one card
// per category with its existing tags, the suggestions to switch on or off
// and an own-tag field; then what confirming does.
Column {
    id: root

    required property OnboardingWizardModel wizard
    readonly property int columns: Math.max(1, Math.floor((width + Theme.practicesGridSpacing)
                                                          / (Theme.practicesCellMinWidth + Theme.practicesGridSpacing)))

    spacing: Theme.spacingL

    Text {
        objectName: "tagsLead"
        width: root.width
        text: root.wizard.tagsLead
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.callout
        color: Theme.label
    }

    // The templates the situation offers, side by side when they fit.
    Flow {
        objectName: "templateCards"
        width: root.width
        spacing: Theme.healthListSpacing
        Repeater {
            model: root.wizard.templateCards
            delegate: Rectangle {
                id: card
                required property var modelData
                objectName: "template_" + modelData.name
                width: Math.max(Theme.templateCardMinWidth,
                                (root.width - 3 * Theme.healthListSpacing) / Math.min(4, root.wizard.templateCards.length))
                height: cardRow.implicitHeight + 2 * Theme.healthCardPadding
                radius: Theme.healthCardRadius
                color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g,
                               Theme.underPageBackground.b, Theme.healthCardFillOpacity)
                border.width: card.modelData.selected ? 2 : 1
                border.color: card.modelData.selected ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.7)
                                                      : Theme.separator
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.title
                Accessible.checked: modelData.selected
                Row {
                    id: cardRow
                    x: Theme.healthCardPadding
                    y: Theme.healthCardPadding
                    width: card.width - 2 * Theme.healthCardPadding
                    spacing: Theme.healthListSpacing
                    Icon {
                        name: card.modelData.systemImage
                        size: Theme.title3Size + 2
                        color: card.modelData.selected ? Brand.violet : Theme.secondaryLabel
                    }
                    Column {
                        width: parent.width - x
                        Text {
                            width: parent.width
                            text: card.modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.bodySemibold
                            color: Theme.label
                        }
                        Text {
                            width: parent.width
                            text: card.modelData.subtitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.caption
                            color: Theme.secondaryLabel
                        }
                    }
                }
                TapHandler { onTapped: root.wizard.chooseTemplate(card.modelData.name) }
            }
        }
    }

    GridLayout {
        objectName: "planGroups"
        visible: root.wizard.showsPlan
        width: root.width
        columns: root.columns
        rowSpacing: Theme.practicesGridSpacing
        columnSpacing: Theme.practicesGridSpacing
        Repeater {
            model: root.wizard.showsPlan ? root.wizard.planGroups : []
            delegate: Rectangle {
                id: group
                required property var modelData
                objectName: "group_" + modelData.categoryID
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: groupColumn.implicitHeight + 2 * Theme.healthCardPadding
                radius: Theme.healthCardRadius
                color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g,
                               Theme.underPageBackground.b, Theme.healthCardFillOpacity)
                border.width: 1
                border.color: Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.06)
                Column {
                    id: groupColumn
                    x: Theme.healthCardPadding
                    y: Theme.healthCardPadding
                    width: group.width - 2 * Theme.healthCardPadding
                    spacing: Theme.healthListSpacing
                    Text {
                        width: parent.width
                        text: group.modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.subheadlineSemibold
                        color: Theme.label
                    }
                    ChipFlow {
                        width: parent.width
                        spacing: Theme.chipSpacing
                        Repeater {
                            model: group.modelData.existing
                            delegate: Rectangle {
                                required property string modelData
                                implicitWidth: existingText.implicitWidth + 2 * Theme.chipPaddingH
                                implicitHeight: existingText.implicitHeight + 2 * Theme.chipPaddingV
                                radius: height / 2
                                color: Theme.fill
                                Text {
                                    id: existingText
                                    anchors.centerIn: parent
                                    text: parent.modelData
                                    textFormat: Text.PlainText
                                    font: Theme.callout
                                    color: Theme.label
                                }
                            }
                        }
                        Repeater {
                            model: group.modelData.creates
                            delegate: Rectangle {
                                id: suggestion
                                required property var modelData
                                objectName: "chip_" + modelData.id
                                implicitWidth: chipText.implicitWidth + 2 * Theme.chipPaddingH
                                implicitHeight: chipText.implicitHeight + 2 * Theme.chipPaddingV
                                radius: height / 2
                                color: modelData.selected ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.18)
                                                          : "transparent"
                                border.width: 1
                                border.color: modelData.issue !== "" ? Theme.red
                                            : modelData.selected ? Brand.violet : Theme.separator
                                Accessible.role: Accessible.CheckBox
                                Accessible.name: modelData.name
                                Accessible.checked: modelData.selected
                                Text {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: suggestion.modelData.name
                                    textFormat: Text.PlainText
                                    font: Theme.callout
                                    color: suggestion.modelData.selected ? Brand.violet : Theme.secondaryLabel
                                }
                                ToolTip.visible: modelData.issue !== "" && chipHover.hovered
                                ToolTip.text: modelData.issue
                                HoverHandler { id: chipHover }
                                TapHandler { onTapped: root.wizard.toggleAction(suggestion.modelData.id) }
                            }
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: Theme.spacingS
                        TextField {
                            id: ownTag
                            objectName: "ownTagField_" + group.modelData.categoryID
                            width: parent.width - addButton.width - parent.spacing
                            placeholderText: OnboardingCopy.addCustomTagPlaceholder
                            font: Theme.callout
                            onActiveFocusChanged: root.wizard.focusedAction = activeFocus
                                                  ? "draft:" + group.modelData.categoryID : ""
                            onAccepted: {
                                if (root.wizard.commitCustomTag(group.modelData.categoryID, text) === "")
                                    text = ""
                            }
                        }
                        KitButton {
                            id: addButton
                            objectName: "addOwnTagButton"
                            text: OnboardingCopy.addCustomTagButton
                            tint: Brand.violet
                            enabled: ownTag.text.trim() !== ""
                                     && root.wizard.customTagMessage(group.modelData.categoryID, ownTag.text) === ""
                            onClicked: {
                                if (root.wizard.commitCustomTag(group.modelData.categoryID, ownTag.text) === "")
                                    ownTag.text = ""
                            }
                        }
                    }
                    Text {
                        width: parent.width
                        visible: text !== ""
                        text: root.wizard.customTagMessage(group.modelData.categoryID, ownTag.text)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.caption
                        color: Theme.red
                    }
                }
            }
        }
    }

    KitButton {
        objectName: "manageTagsButton"
        visible: root.wizard.showsPlan
        text: OnboardingCopy.manageTagsLinkAction
        systemImage: "tag.square"
        Accessible.name: OnboardingCopy.manageTagsLinkAccessibility
        onClicked: root.wizard.manageTags()
    }

    FixedIconLabel {
        objectName: "appliedText"
        visible: root.wizard.outcomeText !== ""
        text: root.wizard.outcomeText
        symbol: "checkmark.circle.fill"
        font: Theme.calloutMedium
        color: Theme.green
    }
    Text {
        objectName: "errorText"
        visible: root.wizard.errorText !== ""
        width: root.width
        text: root.wizard.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.callout
        color: Theme.red
    }
    Text {
        width: root.width
        text: OnboardingCopy.journalHint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.caption
        color: Theme.secondaryLabel
    }
}
