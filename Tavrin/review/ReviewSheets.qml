import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The review tab's sheets, confirmations and alerts, each shown while its flag
// on the controller holds.
Item {
    id: root

    required property var controller

    ApplyReportSheet {
        shown: root.controller.hasPresentedReport
        presentation: root.controller.presentedReport
        offersUndo: root.controller.reportOffersUndo
        onDismissed: root.controller.closeReport()
        onUndoRequested: root.controller.undoFromReport()
        onOpenBackupRequested: root.controller.openReportBackup()
    }
    ApplyConfirmSheet {
        shown: root.controller.showApplyFileConfirm
        notes: root.controller.applyNotes
        trashFiles: root.controller.trashFilesOnRemove
        onTrashFilesToggled: (on) => root.controller.trashFilesOnRemove = on
        onDismissed: root.controller.showApplyFileConfirm = false
        onConfirmed: root.controller.confirmApplyNow()
    }
    UndoConfirmSheet {
        shown: root.controller.showUndoConfirm && root.controller.hasLastApply
        appliedLine: root.controller.undoAppliedLine
        counts: root.controller.undoCounts
        onDismissed: root.controller.showUndoConfirm = false
        onConfirmed: root.controller.confirmUndo()
    }
    ReviewDialog {
        id: noApplyToUndo
        objectName: "noApplyToUndo"
        shown: root.controller.showUndoConfirm && !root.controller.hasLastApply
        onDismissed: root.controller.showUndoConfirm = false
        width: 420
        height: 260
        padding: 0
        contentItem: ColumnLayout {
            spacing: 12
            Item { Layout.fillHeight: true }
            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "arrow.uturn.backward.circle"
                size: 40
                color: Theme.secondaryLabel
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: ChangeListCopy.noApplyToUndo
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title3Size
                font.weight: Font.DemiBold
                color: Theme.label
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                horizontalAlignment: Text.AlignHCenter
                text: ChangeListCopy.noApplyToUndoDetail
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.secondaryLabel
            }
            Item { Layout.fillHeight: true }
            GlassButton {
                objectName: "closeButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 16
                text: AppCopy.close
                onClicked: noApplyToUndo.close()
            }
        }
    }
    ReviewAlert {
        objectName: "applyConfirm"
        shown: root.controller.showApplyConfirm
        heading: AppCopy.applyQuestion
        message: root.controller.applyConfirmationMessage
        actionTitle: ChangeListCopy.applyNow
        onDismissed: root.controller.showApplyConfirm = false
        onAccepted: root.controller.confirmApplyNow()
    }
    ReviewAlert {
        objectName: "discardAllConfirm"
        shown: root.controller.showDiscardAllConfirm
        heading: ChangeListCopy.discardAllQuestion
        message: PlatformTerms.localized(ChangeListCopy.discardAllMessage)
        actionTitle: root.controller.discardAllButtonTitle
        destructive: true
        onDismissed: root.controller.showDiscardAllConfirm = false
        onAccepted: root.controller.discardAll()
    }
    ReviewAlert {
        objectName: "discardGroupConfirm"
        shown: root.controller.hasDiscardGroupCandidate
        heading: ChangeListCopy.discardTrackQuestion
        message: root.controller.discardGroupMessage
        actionTitle: root.controller.discardGroupButtonTitle
        destructive: true
        onAccepted: root.controller.confirmDiscardGroup()
        onDismissed: root.controller.cancelDiscardGroup()
    }
    ReviewAlert {
        objectName: "rekordboxRunningAlert"
        shown: root.controller.showRekordboxRunningAlert
        heading: ChangeListCopy.rekordboxRunningTitle
        message: PlatformTerms.localized(ChangeListCopy.rekordboxRunningMessage)
        onDismissed: root.controller.showRekordboxRunningAlert = false
    }
    ReviewAlert {
        objectName: "bridgeBusyAlert"
        shown: root.controller.showBridgeBusyAlert
        heading: ChangeListCopy.bridgeBusyTitle
        message: ChangeListCopy.bridgeBusyMessage
        onDismissed: root.controller.showBridgeBusyAlert = false
    }
    ReviewAlert {
        objectName: "errorAlert"
        shown: root.controller.showErrorAlert
        heading: root.controller.errorTitle
        message: root.controller.errorMessage
        onDismissed: root.controller.showErrorAlert = false
    }
    ReviewAlert {
        objectName: "undoResultAlert"
        shown: root.controller.hasUndoResult
        heading: ChangeListCopy.applyUndoneTitle
        message: root.controller.undoResultText
        onDismissed: root.controller.closeUndoResult()
    }
}
