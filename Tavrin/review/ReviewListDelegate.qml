import QtQuick
import TavrinUI

// One item of the review's flat list: a card's header, one of its rows, or
// the gap that ends it. Each draws its slice of the card's chrome, and rows
// fold with their card (0.18 s, ease in and out), so a card moves as one piece.
Item {
    id: item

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

    // 0 open, 1 shut; rows shrink with it and the header rounds its bottom at 1.
    property real fold: expanded ? 0 : 1
    Behavior on fold {
        enabled: item.foldAnimated
        NumberAnimation { duration: ReviewCardStyle.toggleDuration; easing.type: Easing.InOutQuad }
    }

    readonly property real rowTopPadding: firstInCard ? ReviewCardStyle.rowsVerticalPadding : 0
    readonly property real rowBottomPadding: lastInCard ? ReviewCardStyle.rowsVerticalPadding : 0
    readonly property real naturalHeight: isHeader ? ReviewCardStyle.tileSize + 2 * ReviewCardStyle.headerVerticalPadding
                                          : isEnd ? Theme.spacingM
                                          : (loader.item ? loader.item.implicitHeight : 0) + rowTopPadding + rowBottomPadding

    height: isRow ? Math.round(naturalHeight * (1 - fold)) : naturalHeight
    visible: height > 0
    clip: isRow

    ReviewCardSlice {
        anchors.fill: parent
        visible: !item.isEnd
        top: item.isHeader
        bottom: item.isHeader ? item.fold === 1 : item.lastInCard
        borderColor: item.cardBorder
        tint: item.cardTint
        rowDivider: item.isRow && !item.firstInCard
        headerDivider: item.isHeader && item.fold < 1
    }

    Loader {
        id: loader
        x: 0
        y: item.isRow ? item.rowTopPadding : 0
        width: item.width
        height: item.isRow ? implicitHeight : item.height
        sourceComponent: item.kind === "trackHeader" ? trackHeader
                         : item.kind === "libraryHeader" ? libraryHeader
                         : item.kind === "removalsHeader" ? removalsHeader
                         : item.kind === "removalRow" ? removalRow
                         : item.isRow ? entryRow : null
    }

    Component {
        id: trackHeader
        ReviewTrackCardHeader {
            objectName: "cardHeader"
            title: item.title
            artist: item.artist
            rowCount: item.count
            expanded: item.expanded
            animated: item.foldAnimated
            tile: Component {
                ReviewArtworkThumb {
                    trackID: item.hasTrack ? item.trackID : ""
                    artworkPath: item.artworkPath
                }
            }
            onToggleRequested: item.toggleCard(item.cardKey)
            onToggleWithoutAnimationRequested: item.toggleCardAtOnce(item.cardKey)
            onDiscardRequested: item.discardTrack(item.trackID)
        }
    }
    Component {
        id: libraryHeader
        ReviewLibraryChangesCardHeader {
            objectName: "cardHeader"
            rowCount: item.count
            expanded: item.expanded
            animated: item.foldAnimated
            onToggleRequested: item.toggleCard(item.cardKey)
        }
    }
    Component {
        id: removalsHeader
        ReviewRemovalsCardHeader {
            objectName: "cardHeader"
            trackCount: item.count
            detailText: item.text
            expanded: item.expanded
            animated: item.foldAnimated
            onToggleRequested: item.toggleCard(item.cardKey)
        }
    }
    Component {
        id: entryRow
        ReviewEntryRow {
            objectName: "entryRow"
            description: item.text
            iconName: item.iconName
            iconTint: ReviewCardStyle.tintColor(item.tint)
            swatch: item.swatch !== "" ? item.swatch : "transparent"
            timeText: item.timeText
            touchesFile: item.touchesFile
            cardBottomGap: item.lastInCard ? item.rowBottomPadding : -1
            onDeleteRequested: item.deleteEntry(item.entryID)
        }
    }
    Component {
        id: removalRow
        Item {
            implicitHeight: summary.implicitHeight + 2 * ReviewCardStyle.rowVerticalPadding
            RemovalSummaryRow {
                id: summary
                objectName: "removalRow"
                anchors.fill: parent
                anchors.leftMargin: ReviewCardStyle.horizontalPadding
                anchors.rightMargin: ReviewCardStyle.horizontalPadding
                anchors.topMargin: ReviewCardStyle.rowVerticalPadding
                anchors.bottomMargin: ReviewCardStyle.rowVerticalPadding
                title: item.title
                artist: item.artist
                reason: item.reason
                path: item.path
                hasLocalFile: item.hasLocalFile
                otherChanges: item.otherChanges
                showsFileSize: true
                onUnflagRequested: item.unflag(item.trackID)
            }
        }
    }
}
