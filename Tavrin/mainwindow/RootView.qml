import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The main window's content: the deck or the review tab, switched from the
// capsule in the title bar, the toolbar's status items, and the window's
// sheets. Reads the one model; the rules live in RootViewModel. What a
// slot makes comes from a file of its own, given this view: this Qt's Loader
// cannot build a component bound to the file that declares it.
Item {
    id: root
    objectName: "rootView"

    required property AppState app
    required property BridgeSetupRunner runner
    // The review tab's controller, made by the application.
    property var reviewController: null
    property alias model: rootModel
    property bool showSessionPopover: false

    // Asked of the application: open a folder, open the settings window.
    signal openFolderRequested(url folder)
    signal openSettingsRequested()

    // Brings the tag manager's window, when open, to the front.
    function raiseTagManager() {
        if (tagManagerSlot.item)
            (tagManagerSlot.item as TagManagerSheet).sync()
    }

    // Tinted by the top card's artwork while the setting is on.
    AmbientBackgroundView {
        objectName: "ambientBackground"
        anchors.fill: parent
        ambientColor: root.app.settings.ambientBackground ? root.app.ambientColor : undefined
    }

    // The refresh runs when the view shows and again on each change of its key.
    Connections {
        target: root.app
        function onAmbientRefreshKeyChanged() { root.app.refreshAmbientColor() }
    }
    Component.onCompleted: root.app.refreshAmbientColor()

    RootViewModel {
        id: rootModel
        appState: root.app
    }
    LibraryStatusModel {
        id: libraryStatus
        appState: root.app
        runner: root.runner
    }
    RemoteStatusModel {
        id: remoteStatus
        appState: root.app
    }

    // The bar under the menu bar: the tab capsule in the middle, the items at the end.
    Item {
        id: titleBar
        objectName: "titleBar"
        // Above the tab, whose backdrop may reach under it.
        z: 1
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.titleBarHeight

        HeaderTabSwitcher {
            id: switcher
            objectName: "tabSwitcher"
            anchors.centerIn: parent
            enabled: !rootModel.isApplyBusy
            tabs: [
                { tab: "swipe", title: MainWindowCopy.swipeTab },
                { tab: "review", title: rootModel.reviewTabTitle }
            ]
            selection: rootModel.tab
            onSelected: tab => rootModel.tab = tab
        }

        Row {
            objectName: "toolbarItems"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingL
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacingS

            UpdateToolbarButton {
                readonly property var updater: rootModel.updater
                visible: !!updater && updater.showsToolbarButton
                face: updater ? updater.toolbarFace : ({})
                popoverFace: updater ? updater.popoverFace : ({})
                onOfferClicked: updater.downloadAvailableUpdate()
                onRestartClicked: updater.installNow()
                onLaterClicked: updater.readyHintDismissed = true
                onNotesClicked: updater.openReleaseNotes()
            }
            // Asks once for consent to the usage statistics; made while due,
            // so its delayed opening ends with it.
            Loader {
                objectName: "telemetryPromptSlot"
                active: rootModel.showsTelemetryPromptButton
                visible: active
                Component.onCompleted: setSource(Qt.resolvedUrl("../feedback/TelemetryPromptButton.qml"), { app: root.app })
            }
            SessionProgressItem {
                session: root.app.sessionProgress
                showPopover: root.showSessionPopover
                onShowPopoverRequested: show => root.showSessionPopover = show
            }
            RemoteStatusView {
                visible: remoteStatus.showsItem
                remote: remoteStatus
                onOpenSettingsRequested: root.openSettingsRequested()
            }
            LibraryStatusView {
                status: libraryStatus
                onOpenFolderRequested: folder => root.openFolderRequested(folder)
            }
        }
    }

    // The tab shown; the other is discarded, its view state with it. The new
    // tab is made at once and shown in the next frame; the old one is hidden
    // and goes only after that frame, so its teardown does not hold it up.
    // Both are set in one place, the old tab kept first, so it is never
    // dropped and made again.
    property string shownTab: "swipe"  // the model's first tab; set, never bound
    property string leavingTab: ""
    Connections {
        target: rootModel
        function onTabChanged() {
            const visibleWindow = root.Window.window && root.Window.window.visible
            root.leavingTab = visibleWindow && rootModel.tab !== root.shownTab ? root.shownTab : ""
            root.shownTab = rootModel.tab
        }
    }
    Connections {
        target: root.Window.window
        enabled: root.leavingTab !== ""
        function onFrameSwapped() { dropLeavingTab.start() }
    }
    // Once the frame is out, not while the window hands it over.
    Timer {
        id: dropLeavingTab
        interval: 0
        onTriggered: root.leavingTab = ""
    }
    FocusScope {
        id: tabContent
        objectName: "tabContent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        focus: true
        // The tab shown.
        readonly property Item item: (root.shownTab === "review" ? reviewSlot.item : swipeSlot.item) as Item

        Loader {
            id: swipeSlot
            anchors.fill: parent
            active: root.shownTab === "swipe" || root.leavingTab === "swipe"
            visible: root.shownTab === "swipe"
            focus: visible
            Component.onCompleted: setSource(Qt.resolvedUrl("SwipeTab.qml"), { rootView: root })
        }
        Loader {
            id: reviewSlot
            anchors.fill: parent
            active: root.shownTab === "review" || root.leavingTab === "review"
            visible: root.shownTab === "review"
            focus: visible
            Component.onCompleted: setSource(Qt.resolvedUrl("ReviewTab.qml"), { rootView: root })
        }
    }

    // The alert and the sheets are made the first time they are wanted,
    // each from its file, then kept.
    readonly property var updater: rootModel.updater
    readonly property SheetSlot updateAlert: SheetSlot {
        rootView: root
        file: "MainUpdateAlert.qml"
        wanted: !!root.updater && (root.updater.alert.buttons || []).length > 0
                && root.updater.alert.window !== "settings"
    }
    // Sheets, in the window's order.
    readonly property list<SheetSlot> sheets: [
        SheetSlot {
            rootView: root
            file: "PairingSheet.qml"
            wanted: !!rootModel.companionServer && (rootModel.companionServer as CompanionServer).isShowingPairingSheet
        },
        SheetSlot {
            rootView: root
            file: "LibraryHealthSheet.qml"
            wanted: root.app.viewState.showLibraryHealth
        },
        SheetSlot {
            rootView: root
            file: "SetupAssistantSheet.qml"
            wanted: root.app.viewState.showOnboardingWizard
        },
        SheetSlot {
            rootView: root
            file: "GuideSheet.qml"
            wanted: root.app.viewState.showBestPractices
        },
        SheetSlot {
            rootView: root
            file: "MainFeedbackSheet.qml"
            wanted: root.app.viewState.feedbackPresented
        }
    ]
    // The tag manager has a window of its own, made when first shown, then kept.
    FirstNeedLoader {
        id: tagManagerSlot
        wanted: root.app.viewState.showTagManager
        Component.onCompleted: setSource(Qt.resolvedUrl("../tagmanager/TagManagerSheet.qml"), { app: root.app })
    }
}
