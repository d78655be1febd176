import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The "General" tab: backdrop, deck, My Tags, suggestions, playback, usage
// statistics, updates and the getting-started entries. Every control writes
// its setting at once.
ScrollView {
    id: root
    objectName: "generalTab"

    required property var appState
    required property var model
    signal feedbackRequested()

    readonly property var settings: appState.settings
    readonly property var updater: appState.updateChecker
    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacingL

        SettingsSection {
            title: "Appearance"
            SettingsToggle {
                objectName: "ambientBackground"
                text: "Match Background to Cover"
                checked: root.settings.ambientBackground
                onToggled: on => root.settings.ambientBackground = on
            }
            SettingsCaption { text: "Gradient from the main artwork color across the window, with a soft fade between cards." }
        }
        SettingsSection {
            title: "Deck"
            SettingsToggle {
                objectName: "showMissingFileTracks"
                text: "Show Tracks Without Audio File"
                checked: root.settings.showMissingFileTracks
                onToggled: on => root.model.setShowMissingFileTracks(on)
            }
            SettingsCaption { objectName: "missingFilesCaption"; text: root.model.missingFilesCaption }
        }
        SettingsSection {
            title: "My Tags"
            SettingsToggle {
                objectName: "useMyTags"
                text: "Use My Tags"
                checked: root.model.effectiveMyTags
                onToggled: on => root.model.setEffectiveMyTags(on)
            }
            SettingsCaption { text: "When off, My Tags disappear from cards, filters, suggestions and the Library Health score. Existing tags in rekordbox and pending changes stay untouched. You can turn My Tags back on anytime." }
        }
        SettingsSection {
            title: "Tag Suggestions"
            SettingsToggle {
                objectName: "tagSuggestions"
                text: "Suggest Tags"
                enabled: root.model.effectiveMyTags
                checked: root.settings.tagSuggestions
                onToggled: on => root.model.setTagSuggestions(on)
            }
            SettingsCaption { text: PlatformTerms.localized("Tavrin learns from your existing tags and highlights matching tags on the card. Learning happens only on this Mac.") }
        }
        SettingsSection {
            title: "Playback"
            SettingsToggle {
                objectName: "autoPlay"
                text: "Auto-Play on Card Change"
                checked: root.settings.autoPlay
                onToggled: on => root.settings.autoPlay = on
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS
                Text { text: "Start Offset"; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
                Slider {
                    objectName: "startOffsetSlider"
                    from: 0
                    to: 0.5
                    stepSize: 0
                    enabled: root.settings.autoPlay
                    value: root.settings.autoPlayStartFraction
                    onMoved: root.settings.autoPlayStartFraction = value
                }
                Text {
                    objectName: "startOffsetLabel"
                    Layout.preferredWidth: 44
                    horizontalAlignment: Text.AlignRight
                    text: root.model.percentLabel(root.settings.autoPlayStartFraction)
                    font.family: Theme.digitsFamily
                    font.pixelSize: Theme.bodySize
                    color: Theme.secondaryLabel
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "seekStepLabel"
                    Layout.fillWidth: true
                    text: root.model.seekStepLabel(root.settings.seekSkipSeconds)
                    font: Theme.body
                    color: Theme.label
                }
                RowButton {
                    objectName: "seekStepDown"
                    text: "−"
                    enabled: root.settings.seekSkipSeconds - 5 >= 5
                    onClicked: root.settings.seekSkipSeconds = root.settings.seekSkipSeconds - 5
                }
                RowButton {
                    objectName: "seekStepUp"
                    text: "+"
                    enabled: root.settings.seekSkipSeconds + 5 <= 60
                    onClicked: root.settings.seekSkipSeconds = root.settings.seekSkipSeconds + 5
                }
            }
        }
        TelemetrySettingsSection {
            appState: root.appState
            onFeedback: root.feedbackRequested()
        }
        UpdateSettingsSection {
            Layout.fillWidth: true
            automaticallyDownloads: root.updater.automaticallyDownloads
            currentVersion: root.updater.currentVersion
            isReady: root.updater.stateKind === "readyToInstall"
            isChecking: root.updater.stateKind === "checking"
            restartEnabled: !root.updater.isWaitingToInstall
            statusText: root.updater.settingsStatusText
            onAutomaticallyDownloadsToggled: on => root.updater.automaticallyDownloads = on
            onCheckClicked: root.updater.checkForUpdatesInteractively("settings")
            onRestartClicked: root.updater.installNow("settings")
        }
        SettingsSection {
            title: "Getting Started"
            RowLayout {
                Layout.fillWidth: true
                Text { text: "Setup Assistant"; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
                RowButton {
                    objectName: "openSetupAssistant"
                    text: "Open…"
                    enabled: !root.appState.isUndoingApply && !root.appState.isShowingModalSheet
                    onClicked: root.model.openSetupAssistant()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text { text: "Deck Tutorial"; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
                RowButton {
                    objectName: "showDeckTutorial"
                    text: "Show…"
                    enabled: root.appState.canShowDeckTutorial
                    onClicked: root.model.showDeckTutorial()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text { text: "Best Practices"; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
                RowButton {
                    objectName: "showBestPractices"
                    text: "Show…"
                    enabled: !root.appState.isShowingModalSheet
                    onClicked: root.model.showBestPractices()
                }
            }
            SettingsCaption {
                objectName: "gettingStartedCaption"
                text: root.model.gettingStartedCaption(root.appState.canShowDeckTutorial)
            }
        }
    }
}
