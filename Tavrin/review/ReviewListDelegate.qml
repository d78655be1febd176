pragma ComponentBehavior: Bound
import QtQuick
import TavrinUI

// One item of the review's flat list: a card's header, one of its rows, or
// the gap that ends it. Each draws its slice of the card's chrome, and rows
// fold with their card (0.18 s, ease in and out), so a card moves as one piece.
Item {
    id: cell

    required property int index
    required property string kind
    required property string cardKey
    required property string entryID
    required property string trackID
    required property string title
    required property string artist
    required property string text
    required property string iconName
    required property string tint
    required property string swatch
    required property string timeText
    required property bool touchesFile
    required property int count
    required property string reason
    required property string path
    required property bool hasLocalFile
    required property int otherChanges
    required property string artworkPath
    required property bool hasTrack
    required property bool firstInCard
    required property bool lastInCard
    required property bool expanded

    // Off while a menu folds a card, which happens at once.
    property bool foldAnimated: true

    signal toggleCard(string cardKey)
    signal toggleCardAtOnce(string cardKey)
    signal deleteEntry(string entryID)
    signal discardTrack(string trackID)
    signal unflag(string trackID)

    readonly property bool isHeader: kind.endsWith("Header")
    readonly property bool isEnd: kind.endsWith("End")
    readonly property bool isRow: !isHeader && !isEnd
    readonly property bool isRemovals: kind.startsWith("removals") || kind === "removalRow"
    readonly property bool isLibrary: kind.startsWith("library")
    readonly property color cardBorder: isLibrary ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.4)
                                        : isRemovals ? Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.45)
                                        : Theme.quaternaryLabel
    readonly property color cardTint: isRemovals ? Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.08) : "transparent"

    function tintColor(name: string): color {
        const named = { green: Theme.green, red: Theme.red, yellow: Theme.yellow, orange: Theme.orange,
                        blue: Theme.blue, purple: Theme.purple }
        return named[name] ?? Theme.secondaryLabel
    }

    // 0 open, 1 shut; rows shrink with it and the header rounds its bottom at 1.
    property real fold: expanded ? 0 : 1
    Behavior on fold {
        enabled: cell.foldAnimated
        NumberAnimation { duration: ReviewCardStyle.toggleDuration; easing.type: Easing.InOutQuad }
    }

    readonly property real rowTopPadding: firstInCard ? ReviewCardStyle.rowsVerticalPadding : 0
    readonly property real rowBottomPadding: lastInCard ? ReviewCardStyle.rowsVerticalPadding : 0
    readonly property real naturalHeight: isHeader ? ReviewCardStyle.tileSize + 2 * ReviewCardStyle.headerVerticalPadding
                                          : isEnd ? Theme.spacingM
                                          : content.implicitHeight + rowTopPadding + rowBottomPadding

    height: isRow ? Math.round(naturalHeight * (1 - fold)) : naturalHeight
    visible: height > 0
    clip: isRow

    ReviewCardSlice {
        anchors.fill: parent
        visible: !cell.isEnd
        topEdge: cell.isHeader
        bottomEdge: cell.isHeader ? cell.fold === 1 : cell.lastInCard
        borderColor: cell.cardBorder
        tint: cell.cardTint
        rowDivider: cell.isRow && !cell.firstInCard
        headerDivider: cell.isHeader && cell.fold < 1
    }

    // The piece this item shows. Repeaters of at most one, not a Loader: this
    // Qt's Loader cannot make a component bound to this file, and a kind that
    // changes swaps the piece all the same.
    Item {
        id: content
        y: cell.isRow ? cell.rowTopPadding : 0
        width: cell.width
        height: cell.isRow ? implicitHeight : cell.height
        implicitHeight: childrenRect.height

        Repeater {
            model: cell.kind === "trackHeader" ? 1 : 0
            ReviewTrackCardHeader {
                id: trackHeader
                objectName: "cardHeader"
                width: content.width
                height: content.height
                title: cell.title
                artist: cell.artist
                rowCount: cell.count
                expanded: cell.expanded
                animated: cell.foldAnimated
                onToggleRequested: cell.toggleCard(cell.cardKey)
                onToggleWithoutAnimationRequested: cell.toggleCardAtOnce(cell.cardKey)
                onDiscardRequested: cell.discardTrack(cell.trackID)

                // In the header's tile slot, which stays empty: the header would
                // make a tile in a Loader of its own, which cannot make it here.
                ReviewArtworkThumb {
                    x: trackHeader.leftPadding
                    y: trackHeader.topPadding
                    trackID: cell.hasTrack ? cell.trackID : ""
                    artworkPath: cell.artworkPath
                }
            }
        }
        Repeater {
            model: cell.kind === "libraryHeader" ? 1 : 0
            ReviewLibraryChangesCardHeader {
                objectName: "cardHeader"
                width: content.width
                height: content.height
                rowCount: cell.count
                expanded: cell.expanded
                animated: cell.foldAnimated
                onToggleRequested: cell.toggleCard(cell.cardKey)
            }
        }
        Repeater {
            model: cell.kind === "removalsHeader" ? 1 : 0
            ReviewRemovalsCardHeader {
                objectName: "cardHeader"
                width: content.width
                height: content.height
                trackCount: cell.count
                detailText: cell.text
                expanded: cell.expanded
                animated: cell.foldAnimated
                onToggleRequested: cell.toggleCard(cell.cardKey)
            }
        }
        Repeater {
            model: cell.isRow && cell.kind !== "removalRow" ? 1 : 0
            ReviewEntryRow {
                objectName: "entryRow"
                width: content.width
                description: cell.text
                iconName: cell.iconName
                iconTint: cell.tintColor(cell.tint)
                swatch: cell.swatch !== "" ? cell.swatch : "transparent"
                timeText: cell.timeText
                touchesFile: cell.touchesFile
                cardBottomGap: cell.lastInCard ? cell.rowBottomPadding : -1
                onDeleteRequested: cell.deleteEntry(cell.entryID)
            }
        }
        Repeater {
            model: cell.kind === "removalRow" ? 1 : 0
            Item {
                width: content.width
                implicitHeight: summary.implicitHeight + 2 * ReviewCardStyle.rowVerticalPadding
                height: implicitHeight
                RemovalSummaryRow {
                    id: summary
                    objectName: "removalRow"
                    anchors.fill: parent
                    anchors.leftMargin: ReviewCardStyle.horizontalPadding
                    anchors.rightMargin: ReviewCardStyle.horizontalPadding
                    anchors.topMargin: ReviewCardStyle.rowVerticalPadding
                    anchors.bottomMargin: ReviewCardStyle.rowVerticalPadding
                    title: cell.title
                    artist: cell.artist
                    reason: cell.reason
                    path: cell.path
                    hasLocalFile: cell.hasLocalFile
                    otherChanges: cell.otherChanges
                    showsFileSize: true
                    onUnflagRequested: cell.unflag(cell.trackID)
                }
            }
        }
    }
}
