import QtQuick
import QtQuick.Controls
import Tavrin

// The application's commands. Shortcuts are written as on a Mac and shown
// with this platform's keys.
MenuBar {
    id: bar

    // "Manage My Tags…" was chosen; its window, open or not, comes to the front.
    signal tagManagerRequested()

    readonly property bool hasLibrary: AppState.hasWorkingCopy
    readonly property bool sheet: AppState.isShowingModalSheet
    // Both Library items: a working copy and no panel up.
    readonly property bool libraryRule: hasLibrary && !sheet
    readonly property bool keyboardShortcutsRule: hasLibrary && !sheet && !AppState.isApplying
                                                  && !AppState.isUndoingApply && !AppState.isRemoteApplyRunning
                                                  && !AppState.isDeckTutorialShowing

    Menu {
        objectName: "applicationMenu"
        title: "Tavrin"
        delegate: AppMenuItem {}
        Action {
            text: "About Tavrin"
            onTriggered: TavrinApp.openWindow("about")
        }
        Action {
            text: "Check for Updates…"
            onTriggered: TavrinApp.checkForUpdates()
        }
        MenuSeparator {}
        Action {
            text: "Settings…"
            shortcut: PlatformTerms.shortcut("⌘,")
            onTriggered: TavrinApp.openWindow("settings")
        }
        MenuSeparator {}
        Action {
            text: "Quit Tavrin"
            shortcut: PlatformTerms.shortcut("⌘Q")
            onTriggered: TavrinApp.quitNow()
        }
    }

    Menu {
        objectName: "libraryMenu"
        title: "Library"
        delegate: AppMenuItem {}
        Action {
            text: "Library Health…"
            shortcut: PlatformTerms.shortcut("⇧⌘L")
            enabled: bar.libraryRule
            onTriggered: AppState.showLibraryHealth = true
        }
        Action {
            text: "Manage My Tags…"
            shortcut: PlatformTerms.shortcut("⇧⌘T")
            // Also while its own window is open: choosing it again brings that window back.
            enabled: bar.hasLibrary && (!bar.sheet || AppState.showTagManager) && !AppState.isUndoingApply
            onTriggered: {
                AppState.showTagManager = true
                bar.tagManagerRequested()
            }
        }
    }

    Menu {
        objectName: "helpMenu"
        title: "Help"
        delegate: AppMenuItem {}
        Action {
            text: TavrinApp.helpTitle
            shortcut: PlatformTerms.shortcut("⌘?")
            onTriggered: TavrinApp.openHelp()
        }
        Menu {
            id: topicsMenu
            title: "Help Topics"
            Action { text: "Getting Started"; onTriggered: TavrinApp.openHelpTopic(0) }
            Action { text: "Swiping and Shortcuts"; onTriggered: TavrinApp.openHelpTopic(1) }
            Action { text: "Change List and Apply"; onTriggered: TavrinApp.openHelpTopic(2) }
            Action { text: "iPhone and iPad"; onTriggered: TavrinApp.openHelpTopic(3) }
            Action { text: "Remote Access"; onTriggered: TavrinApp.openHelpTopic(4) }
            Action { text: "Updates"; onTriggered: TavrinApp.openHelpTopic(5) }
            Action { text: "Troubleshooting"; onTriggered: TavrinApp.openHelpTopic(6) }
            Action { text: "System Requirements"; onTriggered: TavrinApp.openHelpTopic(7) }
            Action { text: "Feedback and Diagnostics"; onTriggered: TavrinApp.openHelpTopic(8) }
        }
        MenuSeparator {}
        Action {
            text: "Keyboard Shortcuts"
            enabled: bar.keyboardShortcutsRule
            onTriggered: {
                TavrinApp.bringMainWindowForward()
                AppState.requestHelpOverlayFromMenu()
            }
        }
        Action {
            text: "Deck Tutorial"
            enabled: AppState.canShowDeckTutorial
            onTriggered: {
                if (!AppState.canShowDeckTutorial)
                    return
                TavrinApp.bringMainWindowForward()
                AppState.requestDeckTutorialFromMenu()
            }
        }
        MenuSeparator {}
        Action {
            text: "Setup Assistant…"
            enabled: !AppState.isUndoingApply && !bar.sheet
            onTriggered: AppState.openOnboardingWizard(1)
        }
        Action {
            text: "Best Practices…"
            enabled: !bar.sheet
            onTriggered: AppState.showBestPracticesFromMenu()
        }
        MenuSeparator {}
        Action {
            text: "Send Feedback…"
            enabled: !bar.sheet
            onTriggered: AppState.feedbackPresented = true
        }
    }
}
