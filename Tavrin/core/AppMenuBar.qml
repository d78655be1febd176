import QtQuick
import QtQuick.Controls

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
        title: "Tavrin"
        delegate: AppMenuItem {}
        Action {
            text: "About Tavrin"
            onTriggered: tavrinApp.openWindow("about")
        }
        Action {
            text: "Check for Updates…"
            onTriggered: tavrinApp.checkForUpdates()
        }
        MenuSeparator {}
        Action {
            text: "Settings…"
            shortcut: platformTerms.shortcut("⌘,")
            onTriggered: tavrinApp.openWindow("settings")
        }
        MenuSeparator {}
        Action {
            text: "Quit Tavrin"
            shortcut: platformTerms.shortcut("⌘Q")
            onTriggered: tavrinApp.quitNow()
        }
    }

    Menu {
        objectName: "libraryMenu"
        title: "Library"
        delegate: AppMenuItem {}
        Action {
            text: "Library Health…"
            shortcut: platformTerms.shortcut("⇧⌘L")
            enabled: bar.libraryRule
            onTriggered: appState.viewState.showLibraryHealth = true
        }
        Action {
            text: "Manage My Tags…"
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
        title: "Help"
        delegate: AppMenuItem {}
        Action {
            text: tavrinApp.helpTitle
            shortcut: platformTerms.shortcut("⌘?")
            onTriggered: tavrinApp.openHelp()
        }
        Menu {
            id: topicsMenu
            title: "Help Topics"
            Action { text: "Getting Started"; onTriggered: tavrinApp.openHelpTopic(0) }
            Action { text: "Swiping and Shortcuts"; onTriggered: tavrinApp.openHelpTopic(1) }
            Action { text: "Change List and Apply"; onTriggered: tavrinApp.openHelpTopic(2) }
            Action { text: "iPhone and iPad"; onTriggered: tavrinApp.openHelpTopic(3) }
            Action { text: "Remote Access"; onTriggered: tavrinApp.openHelpTopic(4) }
            Action { text: "Updates"; onTriggered: tavrinApp.openHelpTopic(5) }
            Action { text: "Troubleshooting"; onTriggered: tavrinApp.openHelpTopic(6) }
            Action { text: "System Requirements"; onTriggered: tavrinApp.openHelpTopic(7) }
            Action { text: "Feedback and Diagnostics"; onTriggered: tavrinApp.openHelpTopic(8) }
        }
        MenuSeparator {}
        Action {
            text: "Keyboard Shortcuts"
            enabled: bar.keyboardShortcutsRule
            onTriggered: {
                tavrinApp.bringMainWindowForward()
                appState.requestHelpOverlayFromMenu()
            }
        }
        Action {
            text: "Deck Tutorial"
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
            text: "Setup Assistant…"
            enabled: !appState.applyCoordinator.isUndoingApply && !bar.sheet
            onTriggered: appState.openOnboardingWizard(1)
        }
        Action {
            text: "Best Practices…"
            enabled: !bar.sheet
            onTriggered: appState.showBestPracticesFromMenu()
        }
        MenuSeparator {}
        Action {
            text: "Send Feedback…"
            enabled: !bar.sheet
            onTriggered: appState.viewState.feedbackPresented = true
        }
    }
}
