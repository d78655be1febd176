import QtQuick
import QtQuick.Controls
// Qualified: TavrinUI has menu types of its own, and this bar keeps the stock ones.
import TavrinUI as UI

// The application's commands. Shortcuts are written as on a Mac and shown
// with this platform's keys.
MenuBar {
    id: bar

    // "Manage My Tags…" was chosen; its window, open or not, comes to the front.
    signal tagManagerRequested()

    readonly property bool hasLibrary: appState.hasWorkingCopy
    readonly property bool sheet: appState.viewState.isShowingModalSheet
    // Both Library items: a working copy and no panel up.
    readonly property bool libraryRule: hasLibrary && !sheet
    readonly property bool keyboardShortcutsRule: hasLibrary && !sheet && !appState.applyCoordinator.isApplying
                                                  && !appState.applyCoordinator.isUndoingApply && !appState.applyCoordinator.isRunning
                                                  && !appState.deckRequests.isDeckTutorialShowing

    Menu {
        objectName: "applicationMenu"
        title: UI.AppCopy.appName
        delegate: AppMenuItem {}
        Action {
            text: UI.AppCopy.aboutTavrin
            onTriggered: tavrinApp.openWindow("about")
        }
        Action {
            text: UI.AppCopy.checkForUpdates
            onTriggered: tavrinApp.checkForUpdates()
        }
        MenuSeparator {}
        Action {
            text: UI.AppCopy.settingsEllipsis
            shortcut: platformTerms.shortcut("⌘,")
            onTriggered: tavrinApp.openWindow("settings")
        }
        MenuSeparator {}
        Action {
            text: UI.AppCopy.quitTavrin
            shortcut: platformTerms.shortcut("⌘Q")
            onTriggered: tavrinApp.quitNow()
        }
    }

    Menu {
        objectName: "libraryMenu"
        title: UI.AppCopy.library
        delegate: AppMenuItem {}
        Action {
            text: UI.AppCopy.libraryHealthEllipsis
            shortcut: platformTerms.shortcut("⇧⌘L")
            enabled: bar.libraryRule
            onTriggered: appState.viewState.showLibraryHealth = true
        }
        Action {
            text: UI.AppCopy.manageMyTagsEllipsis
            shortcut: platformTerms.shortcut("⇧⌘T")
            // Also while its own window is open: choosing it again brings that window back.
            enabled: bar.hasLibrary && (!bar.sheet || appState.viewState.showTagManager) && !appState.applyCoordinator.isUndoingApply
            onTriggered: {
                appState.viewState.showTagManager = true
                bar.tagManagerRequested()
            }
        }
    }

    Menu {
        objectName: "helpMenu"
        title: UI.AppCopy.help
        delegate: AppMenuItem {}
        Action {
            text: tavrinApp.helpTitle
            shortcut: platformTerms.shortcut("⌘?")
            onTriggered: tavrinApp.openHelp()
        }
        Menu {
            id: topicsMenu
            title: UI.AppCopy.helpTopics
            Action { text: UI.HelpLinks.topicTitles[0]; onTriggered: tavrinApp.openHelpTopic(0) }
            Action { text: UI.HelpLinks.topicTitles[1]; onTriggered: tavrinApp.openHelpTopic(1) }
            Action { text: UI.HelpLinks.topicTitles[2]; onTriggered: tavrinApp.openHelpTopic(2) }
            Action { text: UI.HelpLinks.topicTitles[3]; onTriggered: tavrinApp.openHelpTopic(3) }
            Action { text: UI.HelpLinks.topicTitles[4]; onTriggered: tavrinApp.openHelpTopic(4) }
            Action { text: UI.HelpLinks.topicTitles[5]; onTriggered: tavrinApp.openHelpTopic(5) }
            Action { text: UI.HelpLinks.topicTitles[6]; onTriggered: tavrinApp.openHelpTopic(6) }
            Action { text: UI.HelpLinks.topicTitles[7]; onTriggered: tavrinApp.openHelpTopic(7) }
            Action { text: UI.HelpLinks.topicTitles[8]; onTriggered: tavrinApp.openHelpTopic(8) }
        }
        MenuSeparator {}
        Action {
            text: UI.AppCopy.keyboardShortcuts
            enabled: bar.keyboardShortcutsRule
            onTriggered: {
                tavrinApp.bringMainWindowForward()
                appState.requestHelpOverlayFromMenu()
            }
        }
        Action {
            text: UI.AppCopy.deckTutorial
            enabled: appState.canShowDeckTutorial
            onTriggered: {
                if (!appState.canShowDeckTutorial)
                    return
                tavrinApp.bringMainWindowForward()
                appState.requestDeckTutorialFromMenu()
            }
        }
        MenuSeparator {}
        Action {
            text: UI.AppCopy.setupAssistantEllipsis
            enabled: !appState.applyCoordinator.isUndoingApply && !bar.sheet
            onTriggered: appState.openOnboardingWizard(1)
        }
        Action {
            text: UI.AppCopy.bestPracticesEllipsis
            enabled: !bar.sheet
            onTriggered: appState.showBestPracticesFromMenu()
        }
        MenuSeparator {}
        Action {
            text: UI.AppCopy.sendFeedback
            enabled: !bar.sheet
            onTriggered: appState.viewState.feedbackPresented = true
        }
    }
}
