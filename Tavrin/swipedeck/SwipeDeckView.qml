import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The deck tab: the library card by card. Built anew each time the tab
// shows, so its state (pending swipe, overlays, requests) starts afresh. Its
// rules live in SwipeDeckController; this view lays out, binds and animates.
FocusScope {
    id: root

    // The main model.
    required property AppState mainModel
    // The one bridge set-up runner, shown and started by the welcome screen.
    property BridgeSetupRunner setupRunner: null

    readonly property alias controller: deck
    readonly property alias cardMetrics: metrics
    readonly property alias firstFrame: firstFrame
    // The room the cards may use, measured from the deck area (zero until then).
    property size deckAvailable: Qt.size(0, 0)
    readonly property bool compactHeader: deckAvailable.height > 0 && deckAvailable.height + Theme.deckActionButtonSize + Theme.deckStackToBarSpacing < Theme.deckCompactHeaderHeight

    // The first frame shows the front card alone; the cards behind it are
    // made right after that frame, so the tab shows at once.
    FirstFrameShown { id: firstFrame }

    // The menu's requests, as the main window hands them on.
    function requestHelpOverlay() { deck.requestHelpOverlay() }

    SwipeDeckController {
        id: deck
        appState: root.mainModel
        noticeOnScreen: noticeBanner.Motion.shown
        onFocusRequested: keyCatcher.forceActiveFocus()
    }

    CardMetrics {
        id: metrics
        available: root.deckAvailable
    }

    // Behind the launch and welcome views only; it fades with the phase. A
    // start straight into the deck never makes it.
    FirstNeedLoader {
        objectName: "startPhaseBackdrop"
        id: startBackdrop
        anchors.fill: parent
        // Past every edge, under the transparent title bar too: no rim shows.
        anchors.margins: item ? -5 * (item as MeshBackdrop).blur : 0
        visible: opacity > 0
        opacity: deck.startPhase === SwipeDeckController.Deck ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
        // Once made it stays, to fade.
        wanted: deck.startPhase !== SwipeDeckController.Deck
        sourceComponent: Component { MeshBackdrop {} }
    }

    // Takes the deck's keys; a held key acts once.
    Item {
        id: keyCatcher
        objectName: "deckKeys"
        anchors.fill: parent
        focus: true
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                event.accepted = keyFocus.focusPastDeck(event.key === Qt.Key_Tab)
            else
                event.accepted = deck.handleKey(event.key, event.text, event.modifiers, event.isAutoRepeat)
        }
        onActiveFocusChanged: if (activeFocus) deck.deckFocusGained()
    }

    // A click on any control of the deck leaves the keys with the deck.
    DeckKeyFocus {
        id: keyFocus
        deck: root
        catcher: keyCatcher
    }

    Item {
        id: content
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.deckMaxWidth)
        height: parent.height

        // The phase's view, from a file of its own: it binds to this view's
        // state, which a component made here by the loader could not reach.
        Loader {
            id: phaseView
            objectName: "startPhaseView"
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 4
            anchors.bottomMargin: 12
            readonly property int phase: deck.startPhase
            // The phase on show: a phase is made once, however often it is told.
            property int shownPhase: -1
            onPhaseChanged: show()
            Component.onCompleted: show()
            function show() {
                if (phase === shownPhase)
                    return
                shownPhase = phase
                if (phase === SwipeDeckController.Deck)
                    setSource(Qt.resolvedUrl("DeckPhaseView.qml"), { view: root })
                else if (phase === SwipeDeckController.Welcome)
                    setSource(Qt.resolvedUrl("WelcomePhaseView.qml"), { view: root })
                else
                    setSource(Qt.resolvedUrl("../mainwindow/LaunchLoadingView.qml"))
            }
        }
    }

    // Overlays, back to front, each made while it shows or fades.
    FadingLoader {
        objectName: "presenceLock"
        anchors.fill: parent
        shown: deck.lockedByCompanion
        fadeDuration: Theme.durationDeckOverlay
        Component.onCompleted: setSource(Qt.resolvedUrl("PresenceLockView.qml"), { controller: deck })
    }

    FadingLoader {
        objectName: "applyLock"
        anchors.fill: parent
        shown: deck.applyLocked
        fadeDuration: Theme.durationDeckOverlay
        Component.onCompleted: setSource(Qt.resolvedUrl("ApplyLockOverlay.qml"), { controller: deck })
    }

    // The tutorial: hidden, not closed, while a lock shows; a new opening
    // starts with a fresh view.
    Loader {
        id: tutorialOverlay
        objectName: "tutorialOverlay"
        anchors.fill: parent
        active: deck.showTutorial || opacity > 0
        visible: opacity > 0
        opacity: deck.isTutorialVisible ? 1 : 0
        Behavior on opacity { EaseInOutAnimation { duration: Theme.tutorialOverlayFade } }
        Component.onCompleted: setSource(Qt.resolvedUrl("DeckTutorialOverlay.qml"), { controller: deck })
    }

    // Made while it shows, not with every deck.
    FadingLoader {
        objectName: "helpOverlay"
        anchors.fill: parent
        shown: deck.showHelpOverlay
        fadeDuration: Theme.durationHelpOverlay
        Component.onCompleted: setSource(Qt.resolvedUrl("DeckHelpOverlay.qml"), { controller: deck })
    }

    FadingLoader {
        id: noticeBanner
        objectName: "noticeBanner"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(Theme.noticeMaxWidth, parent.width - 24)
        y: deck.hasNotice ? parent.height - height : parent.height
        shown: deck.hasNotice
        fadeDuration: Theme.durationDeckOverlay
        Behavior on y { NumberAnimation { duration: Theme.durationDeckOverlay; easing.type: Easing.InOutQuad } }
        Component.onCompleted: setSource(Qt.resolvedUrl("DeckNoticeBanner.qml"), { controller: deck })
    }

    Component.onCompleted: keyCatcher.forceActiveFocus()
}
