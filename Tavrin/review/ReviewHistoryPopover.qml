import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The last apply, which can be undone from here, and the database backups.
Popup {
    id: popover

    required property var controller

    width: 320
    padding: 16
    readonly property bool shown: controller.showHistoryPopover
    onShownChanged: shown ? open() : close()
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    onClosed: controller.showHistoryPopover = false

    // Opens above its button: the arrow points down at it.
    background: PopoverBackground {
        arrowEdge: Qt.BottomEdge
    }

    contentItem: ColumnLayout {
        spacing: 12

        ColumnLayout {
            objectName: "lastApplySection"
            visible: popover.controller.hasLastApply
            Layout.fillWidth: true
            spacing: 4
            Label { text: ChangeListCopy.lastApply; font: Theme.headline; color: Theme.label }
            Label {
                Layout.fillWidth: true
                text: popover.controller.lastApplyLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.secondaryLabel
            }
            RowButton {
                objectName: "undoRowButton"
                Layout.fillWidth: true
                Layout.topMargin: 2
                text: ChangeListCopy.undoEllipsis
                enabled: popover.controller.canUndo
                HoverHandler { id: undoHover }
                ToolTip.visible: undoHover.hovered
                ToolTip.delay: 600
                ToolTip.text: popover.controller.undoHelpText
                onClicked: popover.controller.requestUndoFromHistory()
            }
        }
        Rectangle {
            visible: popover.controller.hasLastApply
            Layout.fillWidth: true
            height: 1
            color: Theme.separator
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label { text: ChangeListCopy.backups; font: Theme.headline; color: Theme.label }
            Label {
                objectName: "backupStatus"
                Layout.fillWidth: true
                text: popover.controller.backupStatusText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.secondaryLabel
            }
            RowButton {
                Layout.fillWidth: true
                Layout.topMargin: 2
                text: AppCopy.openBackupsFolder
                onClicked: popover.controller.openBackupsFolder()
            }
        }
    }
}
