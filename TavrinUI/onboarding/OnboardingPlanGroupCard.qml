pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI

// One category of the plan: its title and tag count, the category's new name
// (a consent switch or an editable row), the existing tags and the tags to
// create as chips, their issue lines, and the own-tag row at the bottom.
Rectangle {
    id: root

    required property OnboardingWizardModel wizard
    required property string categoryID
    required property Item focusSink
    readonly property var info: root.wizard.planRevision >= 0 ? root.wizard.groupInfo(categoryID) : ({})

    objectName: "group_" + categoryID
    implicitHeight: top.implicitHeight + bottom.implicitHeight + 10 + 2 * Theme.healthCardPadding
    radius: Theme.healthCardRadius
    color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g, Theme.underPageBackground.b,
                   Theme.healthCardFillOpacity)
    border.width: 1
    border.color: Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.06)

    Column {
        id: top
        x: Theme.healthCardPadding
        y: Theme.healthCardPadding
        width: root.width - 2 * Theme.healthCardPadding
        spacing: 10

        // Header: title, then the count badge.
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, badge.height)
            Text {
                id: title
                objectName: "groupTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - badge.width - 4
                text: root.info.title ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.subheadlineSemibold
                color: Theme.label
            }
            Rectangle {
                id: badge
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: countText.implicitWidth + 16
                height: countText.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                               Theme.quaternaryLabel.a * Theme.tagCardBadgeFillOpacity)
                Text {
                    id: countText
                    objectName: "groupCount"
                    anchors.centerIn: parent
                    text: root.info.count ?? ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.DemiBold
                    color: Theme.secondaryLabel
                }
            }
        }

        // A category rename behind consent: a switch that also carries the
        // category's suggestions.
        Row {
            visible: root.info.hasRename === true && root.info.renameConsent === true
            width: parent.width
            spacing: 6
            // A small switch.
            KitSwitch {
                id: consent
                objectName: "consentSwitch"
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 20
                checkable: false
                checked: root.info.renameSelected === true
                Accessible.role: Accessible.CheckBox
                Accessible.name: root.info.consentText ?? ""
                Accessible.checked: checked
                onClicked: root.wizard.setCategoryConsent(root.categoryID, !checked)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - consent.width - parent.spacing
                text: root.info.consentText ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.caption
                color: Theme.label
            }
        }

        // A category rename without consent: check button and name field.
        Column {
            visible: root.info.hasRename === true && root.info.renameConsent !== true
            width: parent.width
            spacing: 2
            Row {
                width: parent.width
                spacing: 8
                Item {
                    objectName: "renameCheck"
                    width: 24
                    height: 24
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.role: Accessible.Button
                    Accessible.name: root.info.renameCheckLabel ?? ""
                    Accessible.onPressAction: root.wizard.toggleCategoryRename(root.info.renameID)
                    Icon {
                        anchors.centerIn: parent
                        name: root.info.renameSelected === true ? "checkmark.circle.fill" : "circle"
                        size: 16
                        color: root.info.renameSelected === true ? Brand.violet : Theme.tertiaryLabel
                    }
                    TapHandler { onTapped: root.wizard.toggleCategoryRename(root.info.renameID) }
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "character.cursor.ibeam"
                    size: 12
                    color: Theme.secondaryLabel
                }
                TextField {
                    id: categoryName
                    objectName: "categoryRenameField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 24 - 12 - 2 * parent.spacing
                    readonly property string focusKey: root.info.renameID ?? ""
                    readonly property bool wanted: focusKey !== "" && root.wizard.focusedAction === focusKey
                    enabled: root.info.renameSelected === true
                    opacity: enabled ? 1 : 0.5
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 4
                    bottomPadding: 4
                    placeholderText: "Name"
                    font: Theme.callout
                    color: Theme.label
                    text: root.info.renameName ?? ""
                    background: Rectangle {
                        radius: height / 2
                        color: Theme.fill
                    }
                    onTextEdited: root.wizard.setActionName(text, focusKey)
                    onWantedChanged: if (wanted && !activeFocus) forceActiveFocus()
                    onActiveFocusChanged: {
                        if (activeFocus)
                            root.wizard.focusedAction = focusKey
                        else if (root.wizard.focusedAction === focusKey)
                            root.wizard.focusedAction = ""
                    }
                    Keys.onReturnPressed: event => { event.accepted = true }
                    Keys.onEnterPressed: event => { event.accepted = true }
                }
            }
            Text {
                objectName: "renameIssue"
                visible: text !== ""
                x: 32
                width: parent.width - x
                text: root.info.renameIssue ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.caption2
                color: Theme.red
            }
        }

        // The tags the category already has.
        Column {
            visible: (root.info.existingCount ?? 0) > 0
            width: parent.width
            spacing: 5
            Text {
                text: OnboardingCopy.existingTags
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.caption2Size
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
                color: Theme.tertiaryLabel
            }
            ChipFlow {
                width: parent.width
                spacing: 5
                Repeater {
                    model: root.info.existingCount ?? 0
                    delegate: OnboardingExistingTagChip {
                        wizard: root.wizard
                        categoryID: root.categoryID
                        focusSink: root.focusSink
                    }
                }
            }
            Repeater {
                model: root.info.existingIssues ?? []
                delegate: Text {
                    required property string modelData
                    width: parent.width
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.caption2
                    color: Theme.red
                }
            }
        }

        // The tags the plan would create.
        Column {
            visible: (root.info.createIDs ?? []).length > 0
            width: parent.width
            spacing: 5
            Text {
                objectName: "suggestionsTitle"
                text: root.info.suggestionsTitle ?? ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.caption2Size
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
                color: Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.9)
            }
            ChipFlow {
                width: parent.width
                spacing: 5
                Repeater {
                    model: root.info.createIDs ?? []
                    delegate: OnboardingSuggestionChip {
                        required property string modelData
                        wizard: root.wizard
                        actionID: modelData
                        focusSink: root.focusSink
                    }
                }
            }
            Repeater {
                model: root.info.createIssues ?? []
                delegate: Text {
                    required property string modelData
                    width: parent.width
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.caption2
                    color: Theme.red
                }
            }
        }
        Text {
            objectName: "groupNote"
            visible: text !== ""
            width: parent.width
            text: root.info.note ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption
            color: Theme.tertiaryLabel
        }
    }

    // The own-tag row, at the bottom of the card.
    Column {
        id: bottom
        x: Theme.healthCardPadding
        y: root.height - Theme.healthCardPadding - height
        width: root.width - 2 * Theme.healthCardPadding
        spacing: 2
        topPadding: 2
        Row {
            width: parent.width
            spacing: 8
            Item {
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                Icon {
                    anchors.centerIn: parent
                    name: "plus.circle"
                    size: 16
                    color: Theme.secondaryLabel
                }
            }
            TextField {
                id: ownTag
                objectName: "ownTagField_" + root.categoryID
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24 - parent.spacing - (addButton.visible ? addButton.width + parent.spacing : 0)
                readonly property string focusKey: root.info.draftKey ?? ""
                readonly property bool wanted: focusKey !== "" && root.wizard.focusedAction === focusKey
                leftPadding: 10
                rightPadding: 10
                topPadding: 4
                bottomPadding: 4
                placeholderText: OnboardingCopy.addCustomTagPlaceholder
                font: Theme.callout
                color: Theme.label
                text: root.info.draft ?? ""
                Accessible.name: root.info.ownTagAccessibleName ?? ""
                background: Rectangle {
                    radius: height / 2
                    color: Qt.rgba(Theme.fill.r, Theme.fill.g, Theme.fill.b, Theme.fill.a * 0.6 + 0.02)
                }
                onTextEdited: root.wizard.setCustomDraftText(root.categoryID, text)
                onWantedChanged: {
                    if (wanted && !activeFocus)
                        forceActiveFocus()
                    else if (!wanted && activeFocus)
                        root.focusSink.forceActiveFocus()
                }
                onActiveFocusChanged: {
                    if (activeFocus)
                        root.wizard.focusedAction = focusKey
                    else if (root.wizard.focusedAction === focusKey)
                        root.wizard.focusedAction = ""
                }
                // Return adds the tag; it never reaches the footer's default button.
                Keys.onReturnPressed: event => { event.accepted = true; root.wizard.commitCustomTag(root.categoryID) }
                Keys.onEnterPressed: event => { event.accepted = true; root.wizard.commitCustomTag(root.categoryID) }
            }
            AbstractButton {
                id: addButton
                objectName: "addOwnTagButton_" + root.categoryID
                anchors.verticalCenter: parent.verticalCenter
                visible: root.info.draftEmpty === false
                enabled: (root.info.draftMessage ?? "") === ""
                padding: 2
                contentItem: Text {
                    text: OnboardingCopy.addCustomTagButton
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.DemiBold
                    color: addButton.enabled ? Brand.violet : Theme.tertiaryLabel
                }
                onClicked: root.wizard.commitCustomTag(root.categoryID)
            }
        }
        Text {
            objectName: "draftMessage"
            visible: text !== ""
            x: 32
            width: parent.width - x
            text: root.info.draftMessage ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption2
            color: Theme.red
        }
        Text {
            objectName: "droppedForLimit"
            visible: text !== ""
            width: parent.width
            text: root.info.dropped ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption2
            color: Theme.orange
        }
    }
}
