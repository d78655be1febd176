import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// One card of the stack: the track card made swipeable. The front card
// follows the pointer, tilts, shows the stamp of the decision it points to
// and, released, flies off or springs back. Commands from keys and buttons run
// the same exit. The card changes nothing itself: it reports `exitStarted`
// and, when its exit is complete, `swiped`.
Item {
    id: card

    required property string trackID
    required property bool isTop
    // The deck's swipe command for this card: {id, kind, reason}, empty without one.
    required property var command
    required property real cardWidth
    required property real artworkSize
    property string genreEditRequest: ""
    property string enrichRequest: ""
    // Off, the card leaves out its My Tags for now.
    property bool tagsShown: true
    // The main model the card edits through.
    property AppState mainModel: null
    // The tallest the card may be (the room of the stack).
    property real maxHeight: Infinity
    required property int removalReason
    required property bool compactHeader
    required property string title
    required property string artist
    required property string coverSource
    required property int rating
    required property string detailLine
    required property int energy
    required property bool fileMissing
    signal exitStarted()
    signal swiped(int kind, int reason)
    signal editingEnded()
    signal ratingChosen(int value)

    // State of the card.
    property real offsetX: 0
    property real offsetY: 0
    property bool isExiting: false
    property int removalStamp: -1
    property real cardOpacity: 1
    readonly property var stamps: SwipeCardRules.stampOpacities(offsetX, offsetY)
    property int exitKind: -1
    property int exitReason: -1

    implicitWidth: trackCard.width
    implicitHeight: trackCard.implicitHeight

    function performSwipe(kind, reason) {
        if (isExiting)
            return
        isExiting = true
        exitKind = kind
        exitReason = reason
        exitStarted()
        const plan = SwipeCardRules.exitPlan(kind, reason, offsetX, offsetY, MotionPreference.reduceMotion)
        if (plan.popRemovalStamp) {
            removalStamp = reason
            stampPop.restart()
        }
        exitAnimation.targetX = plan.fade ? offsetX : plan.targetX
        exitAnimation.targetY = plan.fade ? offsetY : plan.targetY
        exitAnimation.targetOpacity = plan.fade ? 0 : 1
        exitAnimation.delay = plan.delay
        exitAnimation.duration = plan.duration
        exitAnimation.easing = plan.easeIn ? Easing.InQuad : Easing.OutQuad
        exitAnimation.restart()
    }

    function finishExit() {
        if (!isExiting)
            return
        // Off before the deck hears of it: the commit moves this card from the
        // top, and a card still exiting there would report the swipe again.
        isExiting = false
        swiped(exitKind, exitReason)
        offsetX = 0
        offsetY = 0
        cardOpacity = 1
        removalStamp = -1
    }

    function dragEnded(tx, ty, vx, vy) {
        if (isExiting)
            return
        const { kind, reason } = SwipeCardRules.dragEnd(tx, ty, tx + vx * 0.5, ty + vy * 0.5, removalReason)
        if (kind >= 0)
            performSwipe(kind, reason)
        else
            springBack.restart()
    }

    onCommandChanged: {
        if (command && command.id !== undefined && isTop)
            performSwipe(command.kind, command.reason)
    }
    onIsTopChanged: {
        // Another track came in front during the exit: back to rest now; the
        // deck still hears of the swipe and decides whether it counts.
        if (!isTop && isExiting) {
            exitAnimation.stop()
            finishExit()
        }
    }

    Item {
        id: body
        width: card.width
        height: card.height
        x: card.offsetX
        y: card.offsetY
        rotation: card.offsetX / 20
        opacity: card.cardOpacity
        // A card behind the front one stands still: drawn once into a texture
        // instead of item by item on every frame the window draws.
        layer.enabled: !card.isTop

        TrackCardView {
            id: trackCard
            objectName: "trackCard"
            trackID: card.trackID
            title: card.title
            artist: card.artist
            coverSource: card.coverSource
            removalReason: card.removalReason
            cardWidth: card.cardWidth
            artworkSize: card.artworkSize
            isTop: card.isTop
            compactHeader: card.compactHeader
            rating: card.rating
            detailLine: card.detailLine
            energy: card.energy
            fileMissing: card.fileMissing
            genreEditRequest: card.genreEditRequest
            enrichRequest: card.enrichRequest
            mainModel: card.mainModel
            maxHeight: card.maxHeight
            tagsShown: card.tagsShown
            onRemoveRequested: (reason) => card.performSwipe(0, reason)
            onEditingEnded: card.editingEnded()
            onRatingChosen: (value) => card.ratingChosen(value)
        }

        SwipeStamp {
            id: removalStampItem
            objectName: "removalStamp"
            anchors.top: parent.top
            anchors.topMargin: 28
            anchors.horizontalCenter: parent.horizontalCenter
            visible: card.removalStamp >= 0
            text: SwipeCardRules.removalStampText(Math.max(card.removalStamp, 0))
            symbol: SwipeCardRules.removalStampSymbol(Math.max(card.removalStamp, 0))
            tint: Theme.red
            rotation: -6
        }
        SwipeStamp {
            objectName: "keepStamp"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.margins: 20
            text: DeckTutorialCopy.keepStamp
            symbol: "checkmark.circle.fill"
            tint: Theme.green
            rotation: -12
            opacity: card.stamps.keep
            visible: opacity > 0
        }
        SwipeStamp {
            objectName: "sortOutStamp"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 20
            text: DeckTutorialCopy.sortOutStamp
            symbol: "xmark.circle.fill"
            tint: Theme.red
            rotation: 12
            opacity: card.stamps.sortOut
            visible: opacity > 0
        }
        SwipeStamp {
            objectName: "laterStamp"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 28
            anchors.horizontalCenter: parent.horizontalCenter
            text: DeckTutorialCopy.laterStamp
            symbol: "clock.fill"
            tint: Theme.orange
            opacity: card.stamps.later
            visible: opacity > 0
        }
    }

    DragHandler {
        id: drag
        target: null
        enabled: card.isTop
        dragThreshold: 10
        property vector2d lastVelocity: Qt.vector2d(0, 0)
        property point lastTranslation: Qt.point(0, 0)
        onTranslationChanged: {
            if (!active || card.isExiting)
                return
            lastTranslation = Qt.point(translation.x, translation.y)
            card.offsetX = translation.x
            card.offsetY = translation.y
        }
        onCentroidChanged: if (active) lastVelocity = centroid.velocity
        onActiveChanged: {
            if (active) {
                springBack.stop()
                lastVelocity = Qt.vector2d(0, 0)
                lastTranslation = Qt.point(0, 0)
            } else {
                card.dragEnded(lastTranslation.x, lastTranslation.y, lastVelocity.x, lastVelocity.y)
            }
        }
    }

    ParallelAnimation {
        id: stampPop
        NumberAnimation { target: removalStampItem; property: "scale"; from: 1.3; to: 1; duration: 120; easing.type: Easing.OutQuad }
        NumberAnimation { target: removalStampItem; property: "opacity"; from: 0; to: 1; duration: 120; easing.type: Easing.OutQuad }
    }

    NumberAnimation {
        id: springBack
        target: card
        properties: "offsetX,offsetY"
        to: 0
        duration: Theme.durationSpringBack
        easing.type: Easing.OutCubic
    }

    SequentialAnimation {
        id: exitAnimation
        property real targetX: 0
        property real targetY: 0
        property real targetOpacity: 1
        property int delay: 0
        property int duration: 150
        property int easing: Easing.InQuad

        PauseAnimation { duration: exitAnimation.delay }
        ParallelAnimation {
            NumberAnimation { target: card; property: "offsetX"; to: exitAnimation.targetX; duration: exitAnimation.duration; easing.type: exitAnimation.easing }
            NumberAnimation { target: card; property: "offsetY"; to: exitAnimation.targetY; duration: exitAnimation.duration; easing.type: exitAnimation.easing }
            NumberAnimation { target: card; property: "cardOpacity"; to: exitAnimation.targetOpacity; duration: exitAnimation.duration; easing.type: exitAnimation.easing }
        }
        // Logically complete.
        ScriptAction { script: card.finishExit() }
    }
}
