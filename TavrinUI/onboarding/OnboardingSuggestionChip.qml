import QtQuick
import QtQuick.Controls
import TavrinUI

// A tag the plan would create: a suggestion or an own tag. A click switches
// it on or off, a double-click renames it; own tags carry a remove button.
Item {
    id: root

    required property OnboardingWizardModel wizard
    required property string actionID
    required property Item focusSink
    readonly property var chip: root.wizard.planRevision >= 0 ? root.wizard.suggestionChip(actionID) : ({})
    readonly property bool editing: chip.editing === true
    readonly property bool selected: chip.selected === true
    readonly property bool custom: chip.custom === true
    readonly property bool filled: selected || editing
    readonly property color foreground: filled ? "#ffffff" : Theme.label

    objectName: "suggestionChip_" + actionID
    implicitWidth: 10 + (editing ? editRow.implicitWidth : label.implicitWidth) + (custom ? 2 + 4 + 20 : 10)
    implicitHeight: 28

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 23
        radius: height / 2
        color: root.filled ? Brand.violet : "transparent"
        border.width: root.chip.hasIssue ? 1.5 : (!root.filled ? 1.2 : 0)
        border.color: root.chip.hasIssue ? Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.9)
                                         : Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.8)
    }

    Item {
        id: hit
        objectName: "chipButton"
        visible: !root.editing
        width: root.width - (root.custom ? 24 : 0)
        height: root.height
        Accessible.role: Accessible.CheckBox
        Accessible.name: root.chip.accessibleName ?? ""
        Accessible.checked: root.selected
        Accessible.onPressAction: root.wizard.toggleSelection(root.actionID)
        Row {
            id: label
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.selected ? "checkmark" : (root.custom ? "plus" : "sparkles")
                size: 9
                color: root.selected ? "#ffffff" : Brand.violet
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.chip.label ?? ""
                textFormat: Text.PlainText
                font: Theme.caption
                color: root.foreground
            }
        }
        // A click switches, a double-click renames (the first click of it
        // has switched already; renaming selects).
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton // qmllint disable
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton)
                    menu.popup()
                else
                    root.wizard.toggleSelection(root.actionID)
            }
            onDoubleClicked: mouse => {
                if (mouse.button === Qt.LeftButton)
                    root.wizard.startRename(root.actionID)
            }
        }
    }

    OnboardingChipRenameField {
        id: editRow
        visible: root.editing
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        wizard: root.wizard
        actionID: root.actionID
        name: root.chip.name ?? ""
        focusSink: root.focusSink
    }

    // The own tag's remove button.
    Item {
        objectName: "removeButton"
        visible: root.custom
        x: root.width - 4 - width
        width: 20
        height: 28
        Accessible.role: Accessible.Button
        Accessible.name: root.chip.removeText ?? ""
        Accessible.onPressAction: root.wizard.removeOwnTag(root.actionID, true)
        Icon {
            anchors.centerIn: parent
            name: "xmark"
            size: 9
            color: root.filled ? Qt.rgba(1, 1, 1, 0.85) : Theme.secondaryLabel
        }
        TapHandler { onTapped: root.wizard.removeOwnTag(root.actionID, true) }
    }

    Menu {
        id: menu
        MenuItem {
            text: OnboardingCopy.renameTag
            icon.source: SymbolNames.iconUrl("pencil")
            onTriggered: root.wizard.startRename(root.actionID)
        }
        MenuItem {
            visible: root.custom
            height: visible ? implicitHeight : 0
            text: root.chip.removeText ?? ""
            icon.source: SymbolNames.iconUrl("xmark")
            onTriggered: root.wizard.removeOwnTag(root.actionID, false)
        }
    }
}
