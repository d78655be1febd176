import QtQuick
import QtQuick.Controls
import TavrinUI

// A tag the category already has. Double-click or the context menu renames
// it in place; a changed name shows a pencil and a violet border.
Item {
    id: root

    required property OnboardingWizardModel wizard
    required property string categoryID
    required property int index
    required property Item focusSink
    readonly property var chip: root.wizard.planRevision >= 0 ? root.wizard.existingChip(categoryID, index) : ({})
    readonly property bool editing: chip.editing === true
    readonly property bool changed: chip.changed === true

    objectName: "existingChip_" + (chip.tagID ?? "")
    implicitWidth: editing ? editRow.implicitWidth + 20 : label.implicitWidth + (changed ? 7 : 8) + 8
    implicitHeight: 23

    Accessible.role: Accessible.Button
    Accessible.name: chip.accessibleName ?? ""
    Accessible.onPressAction: root.wizard.startTagRename(chip.tagID)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.editing ? Brand.violet : (root.changed ? "transparent" : Theme.fill)
        border.width: root.chip.hasIssue ? 1.5 : (root.changed && !root.editing ? 1.2 : 0)
        border.color: root.chip.hasIssue ? Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.9)
                                         : Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.85)
    }

    Row {
        id: label
        visible: !root.editing
        x: root.changed ? 7 : 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.changed
            name: "pencil"
            size: 9
            color: Brand.violet
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.chip.label ?? ""
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.label
        }
    }

    OnboardingChipRenameField {
        id: editRow
        visible: root.editing
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        wizard: root.wizard
        actionID: root.chip.renameID ?? ""
        name: root.chip.name ?? ""
        focusSink: root.focusSink
    }

    HoverHandler { id: hover; enabled: !root.editing }
    ToolTip.visible: hover.hovered && !root.editing
    ToolTip.delay: 600
    ToolTip.text: chip.help ?? ""

    // Double-click renames, the right button opens the menu.
    MouseArea {
        anchors.fill: parent
        enabled: !root.editing
        acceptedButtons: Qt.LeftButton | Qt.RightButton // qmllint disable
        onDoubleClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                root.wizard.startTagRename(root.chip.tagID)
        }
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                menu.popup()
        }
    }
    Menu {
        id: menu
        MenuItem {
            text: OnboardingCopy.renameTag
            icon.source: SymbolNames.iconUrl("pencil")
            onTriggered: root.wizard.startTagRename(root.chip.tagID)
        }
        MenuItem {
            objectName: "discardRenameItem"
            visible: root.chip.hasRename === true
            height: visible ? implicitHeight : 0
            text: OnboardingCopy.discardTagRename
            icon.source: SymbolNames.iconUrl("arrow.uturn.backward")
            onTriggered: root.wizard.revertTagRename(root.chip.tagID)
        }
    }
}
