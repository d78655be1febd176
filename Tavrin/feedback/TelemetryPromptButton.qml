import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The toolbar's "Stats" button that asks once for consent to the usage
// statistics: its popover opens by itself 2 s after the button shows (not
// when the button left sooner) and records the prompt as shown.
ToolbarPill {
    id: pill
    objectName: "telemetryPromptButton"

    required property AppState app
    property bool showPopover: false
    // The delay before the popover opens by itself; tests shorten it.
    property int openDelay: 2000

    helpText: TelemetryCopy.promptTitle
    Accessible.name: AppCopy.stats
    onClicked: pill.showPopover = !pill.showPopover

    TelemetryViewsModel {
        id: telemetry
        appState: pill.app
    }

    // Stopped with the button: a button gone within the delay opens nothing.
    Timer {
        objectName: "promptTimer"
        interval: pill.openDelay
        running: true
        onTriggered: {
            pill.showPopover = true
            telemetry.promptOpened()
        }
    }

    contentItem: Row {
        spacing: Theme.statusItemSpacing
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chart.bar.xaxis"
            size: 14
            color: Theme.label
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: AppCopy.stats
            font: Theme.body
            color: Theme.label
        }
    }

    Popup {
        id: popover
        objectName: "telemetryPromptPopover"
        visible: pill.showPopover
        // Below its item, the arrow pointing up at it.
        y: pill.height + Theme.spacingXS + Theme.popoverArrowSize
        x: pill.width - width
        width: 500
        padding: 12
        // Takes the keys while open, so Escape closes it.
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: pill.showPopover = false
        background: PopoverBackground {
            arrowEdge: Qt.TopEdge
            arrowX: pill.width / 2 - popover.x
        }

        // Opened by itself, it may not hold the keys: Escape closes it anyway.
        Shortcut {
            sequence: "Escape"
            enabled: popover.opened
            onActivated: popover.close()
            onActivatedAmbiguously: popover.close()
        }

        contentItem: ColumnLayout {
            spacing: 8
            TelemetryConsentCard {
                Layout.fillWidth: true
                choice: telemetry.consent
                offersLater: true
                showsHint: false
                onChoose: share => {
                    telemetry.choose(share)
                    pill.showPopover = false
                }
                onLater: {
                    telemetry.decideLater()
                    pill.showPopover = false
                }
            }
            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                text: TelemetryCopy.changeAnytime
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondaryLabel
            }
        }
    }
}
