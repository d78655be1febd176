import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The bar at the bottom of the review tab: what is pending and what an apply
// will do to files on the left; history, Discard All… and Apply on the right.
Rectangle {
    id: bar

    required property var controller

    implicitHeight: content.implicitHeight + 2 * 12
    radius: 16
    color: Theme.regularMaterial
    border.width: 1
    border.color: Theme.quaternaryLabel

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 10000  // takes what the buttons leave
            spacing: 3

            Label {
                objectName: "pendingCount"
                text: bar.controller.pendingCountText
                textFormat: Text.PlainText
                font: Theme.headline
                color: Theme.label
            }
            StatusLine {
                objectName: "fileWork"
                visible: bar.controller.applySummaryText !== ""
                symbol: "doc.badge.gearshape"
                text: bar.controller.applySummaryText
            }
            StatusLine {
                objectName: "lockedChanges"
                visible: bar.controller.lockedChangesText !== ""
                symbol: "lock.fill"
                text: bar.controller.lockedChangesText
            }
            StatusLine {
                visible: bar.controller.unreadableLinesText !== ""
                symbol: "exclamationmark.triangle.fill"
                text: bar.controller.unreadableLinesText
            }
            RowLayout {
                objectName: "quitRow"
                visible: bar.controller.isRekordboxRunning
                spacing: 8
                StatusLine {
                    Layout.fillWidth: false
                    symbol: "exclamationmark.circle.fill"
                    text: ChangeListCopy.quitToApply
                }
                GlassButton {
                    objectName: "quitRekordboxButton"
                    text: ChangeListCopy.quitRekordbox
                    font.pixelSize: Theme.calloutSize
                    implicitHeight: 20
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: PlatformTerms.localized(ChangeListCopy.quitRekordboxHint)
                    onClicked: bar.controller.quitRekordbox()
                }
            }
        }

        ToolButton {
            id: historyButton
            objectName: "historyButton"
            implicitWidth: 30
            implicitHeight: 30
            Accessible.name: ChangeListCopy.historyAccessibleName
            contentItem: Icon { name: "clock.arrow.circlepath"; color: Theme.label }
            ToolTip.visible: hovered && !history.visible
            ToolTip.delay: 600
            ToolTip.text: bar.controller.historyHelpText
            onClicked: bar.controller.toggleHistoryPopover()

            ReviewHistoryPopover {
                id: history
                controller: bar.controller
                x: (historyButton.width - width) / 2
                y: -height - Theme.popoverArrowSize - 2
            }
        }
        GlassButton {
            objectName: "discardAllButton"
            text: ChangeListCopy.discardAll
            Layout.minimumWidth: Math.max(130, implicitWidth)
            contentItem: Label {
                text: ChangeListCopy.discardAll
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: Theme.body
                color: Theme.red
            }
            enabled: bar.controller.canDiscardAll
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: ChangeListCopy.discardAllHint
            onClicked: bar.controller.requestDiscardAll()
        }
        GlassProminentButton {
            objectName: "applyButton"
            text: ChangeListCopy.applyToRekordbox
            Layout.minimumWidth: Math.max(130, implicitWidth)
            enabled: bar.controller.canApply
            // A disabled button still explains itself.
            HoverHandler { id: applyHover }
            ToolTip.visible: applyHover.hovered
            ToolTip.delay: 600
            ToolTip.text: bar.controller.applyHelpText
            onClicked: bar.controller.requestApply()
        }
    }

    component StatusLine: RowLayout {
        property string symbol
        property string text
        Layout.fillWidth: true
        spacing: 4
        Icon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            name: parent.symbol
            color: Theme.orange
            size: 11
        }
        Label {
            Layout.fillWidth: true
            text: parent.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption
            color: Theme.orange
        }
    }
}
