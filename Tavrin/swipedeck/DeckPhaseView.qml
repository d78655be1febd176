pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The deck once the library is open: the filter bar over the card stack and
// its action bar, or the empty deck. Loaded by the deck view, whose state it
// reads and whose room for the cards it measures.
ColumnLayout {
    id: phase

    required property SwipeDeckView view
    readonly property SwipeDeckController deck: view.controller
    readonly property FirstFrameShown firstFrame: view.firstFrame

    spacing: 12

    FilterBar {
        objectName: "filterBar"
        appState: phase.view.mainModel
        cardWidth: phase.view.cardMetrics.cardWidth
        Layout.fillWidth: true
        z: 10
        enabled: !phase.deck.lockedByCompanion && !phase.deck.applyLocked
        onEditingEnded: phase.deck.editingEnded()
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        // The deck area: the stack, 20 points, the action bar.
        Item {
            id: deckArea
            anchors.fill: parent
            visible: !phase.deck.deckEmpty
            onWidthChanged: measure()
            onHeightChanged: measure()
            onVisibleChanged: measure()
            Component.onCompleted: measure()
            function measure() {
                if (visible && width > 0 && height > 0)
                    phase.view.deckAvailable = Qt.size(width, height - Theme.deckActionButtonSize - Theme.deckStackToBarSpacing)
            }

            Item {
                id: stack
                objectName: "cardStack"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: parent.height - Theme.deckActionButtonSize - Theme.deckStackToBarSpacing
                z: 1

                // The first frame shows the front card in full, its tags too,
                // so it does not change as the rest comes; the application's
                // start waits for that frame.
                Binding {
                    target: phase.view.mainModel.viewState
                    property: "frontCardShown"
                    value: deckArea.visible && cardRepeater.count > 0
                }

                Repeater {
                    id: cardRepeater
                    // Until the first frame is out, only the front card's row (group "front") is made;
                    // the cards behind it come right after.
                    model: DelegateModel {
                        id: cardRows
                        model: phase.deck.cards
                        groups: DelegateModelGroup { id: frontRows; name: "front" }
                        filterOnGroup: phase.firstFrame.shown ? "items" : "front"
                        // The rows may come after the view is made, before its first frame.
                        function pickFront() { if (!phase.firstFrame.shown && items.count > 0 && frontRows.count === 0) items.addGroups(0, 1, "front") }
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
                            anchors.horizontalCenter: stack.horizontalCenter
                            y: (stack.height - height) / 2
                            cardWidth: phase.view.cardMetrics.cardWidth - 2 * inset
                            artworkSize: phase.view.cardMetrics.artworkSize
                            compactHeader: phase.view.compactHeader
                            command: isTop ? phase.deck.swipeCommandValue : ({})
                            genreEditRequest: isTop ? phase.deck.genreEditRequest : ""
                            enrichRequest: isTop ? phase.deck.enrichRequest : ""
                            mainModel: phase.view.mainModel
                            maxHeight: stack.height
                            onExitStarted: phase.deck.markExitStarted(trackID)
                            onSwiped: (kind, reason) => phase.deck.commitSwipe(trackID, kind, reason)
                            onEditingEnded: phase.deck.editingEnded()
                            onRatingChosen: (value) => phase.deck.setRating(trackID, value)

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
                    enabled: phase.deck.canUndo
                    onClicked: phase.deck.undoLastSwipe()
                }
                CircleActionButton {
                    id: sortOutButton
                    objectName: "sortOutButton"
                    systemImage: "xmark"
                    tint: Theme.red
                    help: DeckCopy.sortOutHelp
                    Accessible.name: RemovalReasons.actionLabels[0]
                    onClicked: phase.deck.issueSortOutTop()
                    onPressAndHold: {
                        reasonMenu.active = true
                        const menu = reasonMenu.object as Menu
                        menu.popup(sortOutButton, 0, sortOutButton.height + 4)
                    }

                    // Made at the first hold: most sessions never open it.
                    Instantiator {
                        id: reasonMenu
                        active: false
                        delegate: Menu {
                            objectName: "removalReasonMenu"
                            parent: sortOutButton
                            MenuItem { objectName: "reasonUnwanted"; text: RemovalReasons.actionLabels[0]; icon.name: RemovalReasons.symbols[0]; onTriggered: phase.deck.issueSortOut(0) }
                            MenuItem { objectName: "reasonDefective"; text: RemovalReasons.actionLabels[1]; icon.name: RemovalReasons.symbols[1]; onTriggered: phase.deck.issueSortOut(1) }
                            MenuItem { objectName: "reasonDuplicate"; text: RemovalReasons.actionLabels[2]; icon.name: RemovalReasons.symbols[2]; onTriggered: phase.deck.issueSortOut(2) }
                        }
                    }
                }
                CircleActionButton {
                    objectName: "laterButton"
                    systemImage: "clock.arrow.circlepath"
                    tint: Theme.gray
                    help: DeckCopy.laterHelp
                    Accessible.name: AppCopy.later
                    onClicked: phase.deck.issueLater()
                }
                CircleActionButton {
                    objectName: "keepButton"
                    systemImage: "checkmark"
                    tint: Theme.green
                    help: DeckCopy.keepHelp
                    Accessible.name: DeckCopy.keep
                    onClicked: phase.deck.issueKeep()
                }
            }
        }

        // Made while the deck is empty only: its mark and backdrop would
        // otherwise be built, and their effects prepared, behind every card
        // and while the first queue is still being built.
        Loader {
            objectName: "emptyDeckLoader"
            anchors.fill: parent
            active: phase.deck.showsEmptyDeck
            Component.onCompleted: setSource(Qt.resolvedUrl("EmptyDeckView.qml"), { controller: phase.deck })
        }
    }
}
