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
            title: SettingsCopy.appearance
            SettingsToggle {
                objectName: "ambientBackground"
                text: SettingsCopy.matchBackground
                checked: root.settings.ambientBackground
                onToggled: on => root.settings.ambientBackground = on
            }
            SettingsCaption { text: SettingsCopy.matchBackgroundNote }
        }
        SettingsSection {
            title: SettingsCopy.deck
            SettingsToggle {
                objectName: "showMissingFileTracks"
                text: SettingsCopy.showTracksWithoutFile
                checked: root.settings.showMissingFileTracks
                onToggled: on => root.model.setShowMissingFileTracks(on)
            }
            SettingsCaption { objectName: "missingFilesCaption"; text: root.model.missingFilesCaption }
        }
        SettingsSection {
            title: SettingsCopy.myTags
            SettingsToggle {
                objectName: "useMyTags"
                text: SettingsCopy.useMyTags
                checked: root.model.effectiveMyTags
                onToggled: on => root.model.setEffectiveMyTags(on)
            }
            SettingsCaption { text: SettingsCopy.useMyTagsNote }
        }
        SettingsSection {
            title: SettingsCopy.tagSuggestions
            SettingsToggle {
                objectName: "tagSuggestions"
                text: SettingsCopy.suggestTags
                enabled: root.model.effectiveMyTags
                checked: root.settings.tagSuggestions
                onToggled: on => root.model.setTagSuggestions(on)
            }
            SettingsCaption { text: PlatformTerms.localized(SettingsCopy.suggestTagsNote) }
        }
        SettingsSection {
            title: SettingsCopy.playback
            SettingsToggle {
                objectName: "autoPlay"
                text: SettingsCopy.autoPlay
                checked: root.settings.autoPlay
                onToggled: on => root.settings.autoPlay = on
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS
                Text { text: SettingsCopy.startOffset; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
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
            title: HelpLinks.topicTitles[0]
            RowLayout {
                Layout.fillWidth: true
                Text { text: SettingsCopy.setupAssistant; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
                RowButton {
                    objectName: "openSetupAssistant"
                    text: SettingsCopy.openEllipsis
                    enabled: !root.appState.applyCoordinator.isUndoingApply && !root.appState.viewState.isShowingModalSheet
                    onClicked: root.model.openSetupAssistant()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text { text: AppCopy.deckTutorial; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
                RowButton {
                    objectName: "showDeckTutorial"
                    text: AppCopy.showEllipsis
                    enabled: root.appState.canShowDeckTutorial
                    onClicked: root.model.showDeckTutorial()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text { text: BestPracticesCopy.title; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
                RowButton {
                    objectName: "showBestPractices"
                    text: AppCopy.showEllipsis
                    enabled: !root.appState.viewState.isShowingModalSheet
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
