import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tavrin
// Qualified: TavrinUI has menu types of its own, and this bar keeps the stock ones.
import TavrinUI as UI

// The application's commands. Shortcuts are written as on a Mac and shown
// with this platform's keys. The actions, and with them their shortcuts, are
// made with the bar; a menu makes its rows when it first opens.
MenuBar {
    id: bar

    // "Manage My Tags…" was chosen; its window, open or not, comes to the front.
    signal tagManagerRequested()

    readonly property bool hasLibrary: AppState.hasWorkingCopy
    readonly property bool sheet: AppState.viewState.isShowingModalSheet
    // Both Library items: a working copy and no panel up.
    readonly property bool libraryRule: hasLibrary && !sheet
    readonly property bool keyboardShortcutsRule: hasLibrary && !sheet && !AppState.applyCoordinator.isApplying
                                                  && !AppState.applyCoordinator.isUndoingApply && !AppState.applyCoordinator.isRunning
                                                  && !AppState.deckRequests.isDeckTutorialShowing

    // Rows of a menu, in order: an action, or a component that makes a divider or a submenu.
    function fill(menu: Menu, rows: list<QtObject>) {
        for (const row of rows) {
            if (row === separator)
                menu.addItem(separator.createObject(bar)) // an item's owner must be an item
            else if (row === topicsMenu)
                menu.addMenu(topicsMenu.createObject(menu))
            else
                menu.addAction(row as Action)
        }
    }

    // A menu closed with the pointer on its title (Escape, a key on a row)
    // leaves Qt 6.4's bar in its open mode: the next title opens on hover and
    // the click on it closes it again. Hidden for a moment, before the bar
    // hears of the close, the title is unhovered and the bar leaves that mode.
    function letGo(menu: Menu) {
        const title = menu.parent as MenuBarItem
        title.visible = false
        title.visible = true
    }

    Component {
        id: separator
        MenuSeparator {}
    }

    // The commands, held by a popup that never opens, as a closed menu holds
    // them: their shortcuts work while another popup or a sheet is up.
    T.Popup {
        id: commands

        Action {
            id: aboutAction
            text: UI.AppCopy.aboutTavrin
            onTriggered: TavrinApp.openWindow("about")
        }
        Action {
            id: checkForUpdatesAction
            text: UI.AppCopy.checkForUpdates
            onTriggered: TavrinApp.checkForUpdates()
        }
        Action {
            id: settingsAction
            text: UI.AppCopy.settingsEllipsis
            shortcut: PlatformTerms.shortcut("⌘,")
            onTriggered: TavrinApp.openWindow("settings")
        }
        Action {
            id: quitAction
            text: UI.AppCopy.quitTavrin
            shortcut: PlatformTerms.shortcut("⌘Q")
            onTriggered: TavrinApp.quitNow()
        }

        Action {
            id: libraryHealthAction
            text: UI.AppCopy.libraryHealthEllipsis
            shortcut: PlatformTerms.shortcut("⇧⌘L")
            enabled: bar.libraryRule
            onTriggered: AppState.viewState.showLibraryHealth = true
        }
        Action {
            id: manageTagsAction
            text: UI.AppCopy.manageMyTagsEllipsis
            shortcut: PlatformTerms.shortcut("⇧⌘T")
            // Also while its own window is open: choosing it again brings that window back.
            enabled: bar.hasLibrary && (!bar.sheet || AppState.viewState.showTagManager) && !AppState.applyCoordinator.isUndoingApply
            onTriggered: {
                AppState.viewState.showTagManager = true
                bar.tagManagerRequested()
            }
        }

        Action {
            id: helpAction
            text: TavrinApp.helpTitle
            shortcut: PlatformTerms.shortcut("⌘?")
            onTriggered: TavrinApp.openHelp()
        }
        Component {
            id: topicsMenu
            Menu {
                title: UI.AppCopy.helpTopics
                Action { text: UI.HelpLinks.topicTitles[0]; onTriggered: TavrinApp.openHelpTopic(0) }
                Action { text: UI.HelpLinks.topicTitles[1]; onTriggered: TavrinApp.openHelpTopic(1) }
                Action { text: UI.HelpLinks.topicTitles[2]; onTriggered: TavrinApp.openHelpTopic(2) }
                Action { text: UI.HelpLinks.topicTitles[3]; onTriggered: TavrinApp.openHelpTopic(3) }
                Action { text: UI.HelpLinks.topicTitles[4]; onTriggered: TavrinApp.openHelpTopic(4) }
                Action { text: UI.HelpLinks.topicTitles[5]; onTriggered: TavrinApp.openHelpTopic(5) }
                Action { text: UI.HelpLinks.topicTitles[6]; onTriggered: TavrinApp.openHelpTopic(6) }
                Action { text: UI.HelpLinks.topicTitles[7]; onTriggered: TavrinApp.openHelpTopic(7) }
                Action { text: UI.HelpLinks.topicTitles[8]; onTriggered: TavrinApp.openHelpTopic(8) }
            }
        }
        Action {
            id: keyboardShortcutsAction
            text: UI.AppCopy.keyboardShortcuts
            enabled: bar.keyboardShortcutsRule
            onTriggered: {
                TavrinApp.bringMainWindowForward()
                AppState.requestHelpOverlayFromMenu()
            }
        }
        Action {
            id: deckTutorialAction
            text: UI.AppCopy.deckTutorial
            enabled: AppState.canShowDeckTutorial
            onTriggered: {
                if (!AppState.canShowDeckTutorial)
                    return
                TavrinApp.bringMainWindowForward()
                AppState.requestDeckTutorialFromMenu()
            }
        }
        Action {
            id: setupAssistantAction
            text: UI.AppCopy.setupAssistantEllipsis
            enabled: !AppState.applyCoordinator.isUndoingApply && !bar.sheet
            onTriggered: AppState.openOnboardingWizard(1)
        }
        Action {
            id: bestPracticesAction
            text: UI.AppCopy.bestPracticesEllipsis
            enabled: !bar.sheet
            onTriggered: AppState.showBestPracticesFromMenu()
        }
        Action {
            id: sendFeedbackAction
            text: UI.AppCopy.sendFeedback
            enabled: !bar.sheet
            onTriggered: AppState.viewState.feedbackPresented = true
        }
    }

    Menu {
        id: applicationMenu
        objectName: "applicationMenu"
        title: UI.AppCopy.appName
        delegate: AppMenuItem {}
        onAboutToHide: bar.letGo(this)
        onAboutToShow: if (count === 0) bar.fill(applicationMenu, [aboutAction, checkForUpdatesAction, separator,
                                                                    settingsAction, separator, quitAction])
    }

    Menu {
        id: libraryMenu
        objectName: "libraryMenu"
        title: UI.AppCopy.library
        delegate: AppMenuItem {}
        onAboutToHide: bar.letGo(this)
        onAboutToShow: if (count === 0) bar.fill(libraryMenu, [libraryHealthAction, manageTagsAction])
    }

    Menu {
        id: helpMenu
        objectName: "helpMenu"
        title: UI.AppCopy.help
        delegate: AppMenuItem {}
        onAboutToHide: bar.letGo(this)
        onAboutToShow: if (count === 0) bar.fill(helpMenu, [helpAction, topicsMenu, separator, keyboardShortcutsAction,
                                                             deckTutorialAction, separator, setupAssistantAction,
                                                             bestPracticesAction, separator, sendFeedbackAction])
    }
}
