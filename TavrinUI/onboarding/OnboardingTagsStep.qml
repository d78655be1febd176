pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// Step 4: the library's My Tag situation, the gap summary of an established
// scheme, the template cards, working without My Tags, and the plan: one card
// per category, the way to the tag manager and what confirming does.
Column {
    id: root

    required property OnboardingWizardModel wizard
    // Adaptive columns of 300 to 560 points, 14 apart.
    readonly property real gridGap: Theme.practicesGridSpacing
    readonly property int columns: Math.max(1, Math.floor((width + gridGap) / (Theme.practicesCellMinWidth + gridGap)))
    readonly property real cellWidth: Math.min(560, (width - (columns - 1) * gridGap) / columns)

    spacing: 16

    Text {
        objectName: "tagsLead"
        width: root.width
        text: root.wizard.tagsLead
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.callout
        color: Theme.label
    }

    OnboardingPanel {
        objectName: "gapSummary"
        visible: root.wizard.showsGapSummary
        width: root.width
        highlighted: root.wizard.gapLines.length > 0
        spacing: 6
        OnboardingIconLine {
            visible: root.wizard.gapLines.length === 0
            width: parent.width
            text: OnboardingCopy.noGaps
            symbol: "checkmark.circle.fill"
            font: Theme.callout
            color: Theme.green
        }
        Repeater {
            model: root.wizard.gapLines
            delegate: OnboardingIconLine {
                required property string modelData
                width: parent.width
                text: modelData
                symbol: "circle.dashed"
                font: Theme.callout
                color: Theme.label
                symbolColor: Theme.secondaryLabel
            }
        }
    }

    OnboardingTemplateChooser {
        width: root.width
        wizard: root.wizard
    }

    OnboardingIconLine {
        objectName: "myTagsOffNote"
        visible: root.wizard.showsMyTagsOffNote
        width: root.width
        text: OnboardingCopy.myTagsOffHint
        symbol: "tag.slash"
    }

    // Working without My Tags.
    OnboardingPanel {
        objectName: "withoutMyTagsPanel"
        visible: root.wizard.showsWithoutMyTagsPanel
        width: root.width
        highlighted: true
        spacing: 10
        OnboardingIconLine {
            width: parent.width
            text: OnboardingCopy.noMyTagsTitle
            symbol: "tag.slash"
            font: Theme.subheadlineSemibold
            color: Theme.label
        }
        Text {
            x: 28
            width: parent.width - x
            text: OnboardingCopy.noMyTagsText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.callout
            color: Theme.secondaryLabel
        }
        OnboardingIconLine {
            width: parent.width
            text: OnboardingCopy.noMyTagsReversible
            symbol: "arrow.uturn.backward.circle"
            font: Theme.calloutMedium
            color: Theme.label
        }
        OnboardingIconLine {
            objectName: "myTagsOffRow"
            visible: !root.wizard.myTagsEnabled
            width: parent.width
            text: OnboardingCopy.noMyTagsDone
            symbol: "checkmark.circle.fill"
            font: Theme.calloutMedium
            color: Theme.green
        }
    }

    // The custom template's way to the tag manager.
    OnboardingPanel {
        objectName: "tagManagerHint"
        visible: root.wizard.showsTagManagerHint
        width: root.width
        spacing: 12
        Text {
            width: parent.width
            text: OnboardingCopy.customHint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.callout
            color: Theme.secondaryLabel
        }
        KitButton {
            objectName: "openTagManagerButton"
            prominent: true
            tint: Brand.violet
            systemImage: "tag.square"
            text: OnboardingCopy.openTagManager
            onClicked: root.wizard.handOffToTagManager(true)
        }
    }

    // The plan section.
    OnboardingIconLine {
        objectName: "styleNote"
        visible: root.wizard.showsPlan && root.wizard.showsStyleNote
        width: root.width
        text: OnboardingCopy.styleHint
        symbol: "guitars"
    }

    GridLayout {
        objectName: "planGroups"
        visible: root.wizard.showsPlan
        width: root.width
        columns: root.columns
        rowSpacing: root.gridGap
        columnSpacing: root.gridGap
        Repeater {
            model: root.wizard.showsPlan ? root.wizard.groupIDs : []
            delegate: OnboardingPlanGroupCard {
                required property string modelData
                categoryID: modelData
                wizard: root.wizard
                // Taking the focus away from a field keeps Return and Escape for the wizard.
                focusSink: root
                Layout.preferredWidth: root.cellWidth
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft // qmllint disable
            }
        }
    }

    // To the tag manager: side by side when it fits, else stacked.
    AbstractButton {
        id: manageButton
        objectName: "manageTagsButton"
        visible: root.wizard.showsPlan
        readonly property bool sideBySide: lead.implicitWidth + 4 + action.implicitWidth <= root.width
        width: Math.min(root.width, implicitWidth)
        implicitWidth: sideBySide ? lead.implicitWidth + 4 + action.implicitWidth
                                  : Math.max(lead.implicitWidth, action.implicitWidth)
        implicitHeight: sideBySide ? Math.max(lead.implicitHeight, action.implicitHeight)
                                   : lead.implicitHeight + 2 + action.implicitHeight
        Accessible.name: OnboardingCopy.manageTagsLinkAccessibility
        onClicked: root.wizard.manageTags()
        HoverHandler { cursorShape: Qt.PointingHandCursor } // qmllint disable
        contentItem: Item {} // the label is drawn below, sized by the button
        Item {
            anchors.fill: parent
            Text {
                id: lead
                text: OnboardingCopy.manageTagsLinkLead
                textFormat: Text.PlainText
                font: Theme.callout
                color: Theme.secondaryLabel
                y: manageButton.sideBySide ? (manageButton.height - height) / 2 : 0
            }
            Row {
                id: action
                spacing: 3
                x: manageButton.sideBySide ? lead.implicitWidth + 4 : 0
                y: manageButton.sideBySide ? (manageButton.height - height) / 2 : lead.implicitHeight + 2
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: OnboardingCopy.manageTagsLinkAction
                    textFormat: Text.PlainText
                    font: Theme.callout
                    color: Brand.violet
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.up.forward"
                    size: Theme.caption2Size
                    color: Brand.violet
                }
            }
        }
        background: null
    }

    OnboardingIconLine {
        objectName: "unplacedNote"
        visible: root.wizard.showsPlan && text !== ""
        width: root.width
        text: root.wizard.unplacedText
        symbol: "info.circle"
    }
    OnboardingIconLine {
        objectName: "appliedText"
        visible: root.wizard.showsPlan && text !== ""
        width: root.width
        text: root.wizard.outcomeText
        symbol: "checkmark.circle.fill"
        font: Theme.calloutMedium
        color: Theme.green
    }
    OnboardingIconLine {
        objectName: "errorText"
        visible: root.wizard.showsPlan && text !== ""
        width: root.width
        text: root.wizard.errorText
        symbol: "exclamationmark.triangle.fill"
        font: Theme.callout
        color: Theme.red
    }
    OnboardingIconLine {
        objectName: "journalHint"
        visible: root.wizard.showsPlan
        width: root.width
        text: OnboardingCopy.journalHint
        symbol: "clock.arrow.circlepath"
    }
}
