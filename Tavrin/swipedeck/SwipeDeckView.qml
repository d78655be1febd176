import QtQuick
import QtQml.Models
import QtQuick.Controls
import QtQuick.Layouts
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
    // The room the cards may use, measured from the deck area (zero until then).
    property size deckAvailable: Qt.size(0, 0)
    readonly property bool compactHeader: deckAvailable.height > 0 && deckAvailable.height + Theme.deckActionButtonSize + Theme.deckStackToBarSpacing < Theme.deckCompactHeaderHeight

    // The first frame shows the front card alone, without its tags; the cards
    // behind it and the tags are made right after that frame, so the tab
    // shows at once.
    FirstFrameShown { id: firstFrame }
    // The cards show once the front card's tags are laid out: shown before,
    // the front card would jump as its tags come.
    Loader { id: settledFrame; active: firstFrame.shown; sourceComponent: FirstFrameShown {} }
    readonly property bool cardsSettled: settledFrame.item !== null && (settledFrame.item as FirstFrameShown).shown
    // Told to the application, whose start-up waits for the frame with the first card.
    Binding {
        target: root.mainModel.viewState
        property: "frontCardShown"
        value: deck.startPhase === SwipeDeckController.Deck && !deck.deckEmpty && root.cardsSettled
    }

    // The menu's requests, as the main window hands them on.
    function requestHelpOverlay() { deck.requestHelpOverlay() }

    SwipeDeckController {
        id: deck
        appState: root.mainModel
        onFocusRequested: keyCatcher.forceActiveFocus()
    }

    CardMetrics {
        id: metrics
        available: root.deckAvailable
    }

    // Behind the launch and welcome views only; it fades with the phase.
    MeshBackdrop {
        objectName: "startPhaseBackdrop"
        id: startBackdrop
        anchors.fill: parent
        // Past every edge, under the transparent title bar too: no rim shows.
        anchors.margins: -5 * startBackdrop.blur
        visible: opacity > 0
        opacity: deck.startPhase === SwipeDeckController.Deck ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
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

        Loader {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 4
            anchors.bottomMargin: 12
            sourceComponent: deck.startPhase === SwipeDeckController.Deck ? deckPhase
                           : deck.startPhase === SwipeDeckController.Welcome ? welcomePhase : loadingPhase
        }
    }

    Component {
        id: deckPhase
        ColumnLayout {
            spacing: 12

            FilterBar {
                objectName: "filterBar"
                appState: root.mainModel
                cardWidth: metrics.cardWidth
                Layout.fillWidth: true
                z: 10
                enabled: !deck.lockedByCompanion && !deck.applyLocked
                onEditingEnded: deck.editingEnded()
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                // The deck area: the stack, 20 points, the action bar.
                Item {
                    id: deckArea
                    anchors.fill: parent
                    visible: !deck.deckEmpty
                    onWidthChanged: measure()
                    onHeightChanged: measure()
                    onVisibleChanged: measure()
                    Component.onCompleted: measure()
                    function measure() {
                        if (visible && width > 0 && height > 0)
                            root.deckAvailable = Qt.size(width, height - Theme.deckActionButtonSize - Theme.deckStackToBarSpacing)
                    }

                    Item {
                        id: stack
                        objectName: "cardStack"
                        anchors.top: parent.top
                        anchors.left: parent.left
                        anchors.right: parent.right
                        height: parent.height - Theme.deckActionButtonSize - Theme.deckStackToBarSpacing
                        z: 1
                        opacity: root.cardsSettled ? 1 : 0
                        Behavior on opacity {
                            enabled: !MotionPreference.reduceMotion
                            NumberAnimation { duration: Theme.durationFast; easing.type: Easing.OutQuad }
                        }

                        Repeater {
                            // Until the first frame is out, only the front card's row (group "front") is made.
                            model: DelegateModel {
                                model: deck.cards
                                groups: DelegateModelGroup { id: frontRows; name: "front" }
                                filterOnGroup: firstFrame.shown ? "items" : "front"
                                // The rows may come after the view is made, before its first frame.
                                function pickFront() { if (!firstFrame.shown && items.count > 0 && frontRows.count === 0) items.addGroups(0, 1, "front") }
                                Component.onCompleted: pickFront()
                                items.onCountChanged: pickFront()
                                delegate: SwipeableCardView {
                                    id: cardDelegate
                                    required property int index
                                    required property bool hasTrack
                                    readonly property real inset: Theme.deckStackInset * index

                                    objectName: "card_" + trackID
                                    visible: hasTrack
                                    isTop: index === 0
                                    // Stacked by the row alone, front row on top. Not from the
                                    // count: a deck whose five cards all change keeps its count,
                                    // and cards made part-way through would keep a stale order.
                                    z: -index
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    y: (stack.height - height) / 2
                                    cardWidth: metrics.cardWidth - 2 * inset
                                    artworkSize: metrics.artworkSize
                                    compactHeader: root.compactHeader
                                    command: isTop ? deck.swipeCommandValue : ({})
                                    genreEditRequest: isTop ? deck.genreEditRequest : ""
                                    enrichRequest: isTop ? deck.enrichRequest : ""
                                    mainModel: root.mainModel
                                    maxHeight: stack.height
                                    tagsShown: firstFrame.shown
                                    onExitStarted: deck.markExitStarted(trackID)
                                    onSwiped: (kind, reason) => deck.commitSwipe(trackID, kind, reason)
                                    onEditingEnded: deck.editingEnded()
                                    onRatingChosen: (value) => deck.setRating(trackID, value)

                                    // Cards behind move up without overshoot.
                                    Behavior on cardWidth { NumberAnimation { duration: Theme.durationStackSpring; easing.type: Easing.OutCubic } }
                                }
                            }
                        }
                    }

                    Row {
                        id: actionBar
                        objectName: "actionBar"
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        height: Theme.deckActionButtonSize
                        spacing: Theme.deckActionBarSpacing

                        CircleActionButton {
                            objectName: "undoButton"
                            systemImage: "arrow.uturn.backward"
                            tint: Theme.orange
                            help: DeckCopy.undoHelp
                            Accessible.name: AppCopy.undo
                            enabled: deck.canUndo
                            onClicked: deck.undoLastSwipe()
                        }
                        CircleActionButton {
                            id: sortOutButton
                            objectName: "sortOutButton"
                            systemImage: "xmark"
                            tint: Theme.red
                            help: DeckCopy.sortOutHelp
                            Accessible.name: RemovalReasons.actionLabels[0]
                            onClicked: deck.issueSortOutTop()
                            onPressAndHold: reasonMenu.popup(sortOutButton, 0, sortOutButton.height + 4)

                            Menu {
                                id: reasonMenu
                                objectName: "removalReasonMenu"
                                MenuItem { objectName: "reasonUnwanted"; text: RemovalReasons.actionLabels[0]; icon.name: RemovalReasons.symbols[0]; onTriggered: deck.issueSortOut(0) }
                                MenuItem { objectName: "reasonDefective"; text: RemovalReasons.actionLabels[1]; icon.name: RemovalReasons.symbols[1]; onTriggered: deck.issueSortOut(1) }
                                MenuItem { objectName: "reasonDuplicate"; text: RemovalReasons.actionLabels[2]; icon.name: RemovalReasons.symbols[2]; onTriggered: deck.issueSortOut(2) }
                            }
                        }
                        CircleActionButton {
                            objectName: "laterButton"
                            systemImage: "clock.arrow.circlepath"
                            tint: Theme.gray
                            help: DeckCopy.laterHelp
                            Accessible.name: AppCopy.later
                            onClicked: deck.issueLater()
                        }
                        CircleActionButton {
                            objectName: "keepButton"
                            systemImage: "checkmark"
                            tint: Theme.green
                            help: DeckCopy.keepHelp
                            Accessible.name: DeckCopy.keep
                            onClicked: deck.issueKeep()
                        }
                    }
                }

                EmptyDeckView {
                    objectName: "emptyDeck"
                    anchors.fill: parent
                    visible: deck.deckEmpty
                    message: deck.emptyDeckMessage
                    offersShowAnyway: deck.offersShowAnyway
                    offersResetFilters: deck.offersResetFilters
                    offersResetSession: deck.offersResetSession
                    onShowAnyway: deck.showMissingFileTracksAnyway()
                    onResetFilters: deck.resetFilters()
                    onResetSession: deck.resetSession()
                }
            }
        }
    }

    Component {
        id: loadingPhase
        LaunchLoadingView {}
    }

    Component {
        id: welcomePhase
        WelcomeView {
            app: root.mainModel
            runner: root.setupRunner
        }
    }

    // Overlays, back to front.
    LockLayer {
        objectName: "presenceLock"
        anchors.fill: parent
        visible: opacity > 0
        opacity: deck.lockedByCompanion ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.durationDeckOverlay; easing.type: Easing.InOutQuad } }

        PresenceLockPanel {
            anchors.centerIn: parent
            deviceKind: deck.companionDeviceKind
            hasTrack: deck.hasCompanionTrack
            trackTitle: deck.companionTrackTitle
            trackArtist: deck.companionTrackArtist
            coverSource: deck.companionCoverSource
            changeCount: deck.changeCount
            onTakeOver: deck.claimDeck()
        }
    }

    ApplyLockOverlay {
        objectName: "applyLock"
        anchors.fill: parent
        visible: opacity > 0
        opacity: deck.applyLocked ? 1 : 0
        title: deck.applyLockTitle
        step: deck.applyLockStep
        Behavior on opacity { NumberAnimation { duration: Theme.durationDeckOverlay; easing.type: Easing.InOutQuad } }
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
        sourceComponent: DeckTutorialView {
            objectName: "deckTutorial"
            step: deck.tutorialStep
            trackTitle: deck.tutorialTitle
            trackArtist: deck.tutorialArtist
            artworkSource: deck.tutorialArtworkSource
            platform: DeckTutorial.Mac
            animates: true
            sortOutAvailable: true
            onStepEdited: (step) => deck.tutorialStep = step
            onFinish: deck.finishTutorial()
        }
    }

    // Made while it shows, not with every deck.
    Loader {
        objectName: "helpOverlay"
        anchors.fill: parent
        active: deck.showHelpOverlay || opacity > 0
        visible: opacity > 0
        opacity: deck.showHelpOverlay ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.durationHelpOverlay; easing.type: Easing.InOutQuad } }
        sourceComponent: ShortcutHelpOverlay {
            seekSeconds: deck.helpSeekSeconds
            includesGenreEdit: true
            includesMyTags: deck.helpIncludesMyTags
            onCloseRequested: deck.closeHelpOverlay()
        }
    }

    DeckNoticeBanner {
        id: banner
        objectName: "noticeBanner"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(Theme.noticeMaxWidth, parent.width - 24)
        y: deck.hasNotice ? parent.height - height : parent.height
        visible: opacity > 0
        opacity: deck.hasNotice ? 1 : 0
        noticeText: deck.noticeText
        onDismissRequested: deck.dismissNotice(deck.noticeID)
        Behavior on opacity { NumberAnimation { duration: Theme.durationDeckOverlay; easing.type: Easing.InOutQuad } }
        Behavior on y { NumberAnimation { duration: Theme.durationDeckOverlay; easing.type: Easing.InOutQuad } }
    }

    Component.onCompleted: keyCatcher.forceActiveFocus()
}
