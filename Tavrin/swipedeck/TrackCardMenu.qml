pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The card's context menu: add to a playlist, sort out with a reason or
// unmark, and the look-up.
Menu {
    id: menu

    required property TrackCardModel cardModel
    required property AppState appState
    required property string trackID
    signal removeRequested(int reason)

    objectName: "cardContextMenu"
    // The entry of the "Add to Playlist" submenu.
    delegate: CardMenuItem { symbol: "text.badge.plus" }

    // A row of the menu: its symbol, then its text.
    component CardMenuItem: MenuItem {
        id: menuItem
        property string symbol
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        contentItem: RowLayout {
            spacing: 8
            opacity: menuItem.enabled ? 1 : 0.3
            Icon {
                name: menuItem.symbol
                size: 15
                color: label.color
            }
            Text {
                id: label
                Layout.fillWidth: true
                text: menuItem.text
                textFormat: Text.PlainText
                font: menuItem.font
                color: menuItem.highlighted ? menuItem.palette.highlightedText : menuItem.palette.windowText
            }
        }
    }
    component SortOutItem: CardMenuItem {
        id: sortOutItem
        required property int reason
        required property TrackCardModel source
        objectName: "sortOutItem_" + reason
        text: sortOutItem.source.removalActionText(sortOutItem.reason)
        symbol: sortOutItem.source.removalActionSymbol(sortOutItem.reason)
    }

    PlaylistAddMenu {
        objectName: "cardPlaylistMenu"
        appState: menu.appState
        trackID: menu.trackID
        onSelected: (playlistID, name, alreadyMember) => menu.cardModel.selectPlaylist(playlistID, alreadyMember)
    }
    MenuSeparator {}
    MenuSectionHeader { text: RemovalReasons.actionLabels[0] }
    SortOutItem { reason: 0; source: menu.cardModel; onTriggered: menu.removeRequested(0) }
    SortOutItem { reason: 1; source: menu.cardModel; onTriggered: menu.removeRequested(1) }
    SortOutItem { reason: 2; source: menu.cardModel; onTriggered: menu.removeRequested(2) }
    CardMenuItem {
        objectName: "unmarkItem"
        text: AppCopy.unmark
        symbol: "arrow.uturn.backward"
        visible: menu.cardModel.removalReason >= 0
        height: visible ? implicitHeight : 0
        onTriggered: menu.cardModel.unmarkRemoval()
    }
    MenuSeparator {}
    CardMenuItem {
        objectName: "lookUpItem"
        text: DeckCopy.lookUpInfoEllipsis
        symbol: "sparkles"
        onTriggered: menu.cardModel.openEnrichmentPanel()
    }
}
