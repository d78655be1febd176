import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The settings' "Usage Stats and Feedback" section: the consent switch, what
// the choice means, what would be sent today, and the way to the feedback form.
SettingsSection {
    id: root
    objectName: "telemetrySettingsSection"
    title: SettingsCopy.statsAndFeedback

    required property AppState appState
    property bool showDetails: false
    signal feedback()

    TelemetryViewsModel {
        id: telemetry
        appState: root.appState
    }

    SettingsToggle {
        objectName: "telemetryConsent"
        text: TelemetryCopy.settingsTitle
        checked: telemetry.consentOn
        onToggled: on => telemetry.setConsentOn(on)
    }
    Text {
        objectName: "telemetryStatus"
        Layout.fillWidth: true
        text: telemetry.statusText
        textFormat: Text.PlainText
        font: Theme.caption
        color: Theme.secondaryLabel
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.fillWidth: true
        Text { text: TelemetryCopy.whatGetsSent; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
        RowButton {
            id: showButton
            objectName: "showTelemetryDetails"
            text: AppCopy.showEllipsis
            onClicked: root.showDetails = true

            Popup {
                id: details
                objectName: "telemetryDetailsPopover"
                visible: root.showDetails
                // A popup cannot leave its window, and the button sits at the
                // window's trailing edge: it opens on the leading side instead.
                x: -width - Theme.spacingXS
                y: (showButton.height - height) / 2
                margins: 8
                width: 440
                padding: 16
                // Takes the keys while open, so Escape closes it.
                focus: true
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                onClosed: root.showDetails = false
                // It lies over the section's own rows.
                background: PopoverBackground { opaque: true }

                // Built anew each time it opens, and when the consent changes.
                property var values: ({})
                onAboutToShow: values = telemetry.countersList()
                Connections {
                    target: telemetry
                    function onConsentChanged() { if (details.visible) details.values = telemetry.countersList() }
                }

                contentItem: TelemetryCountersList {
                    statsEnabled: details.values.enabled === true
                    day: details.values.day ?? ""
                    counters: details.values.counters ?? []
                    waitingDays: details.values.waitingDays ?? 0
                    payloadPreview: details.values.payloadPreview ?? ""
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Text { text: SettingsCopy.bugOrIdea; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
        RowButton {
            objectName: "sendFeedback"
            text: AppCopy.sendFeedback
            onClicked: root.feedback()
        }
    }
}
