import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The track card's "Add to Playlist" menu for one track: "Recently Used",
// "Suggestions" (both only when not empty) and "All Playlists" (the folder
// tree, smart playlists left out). A check mark shows that the playlist already
// holds the track (a pending add counts). Choosing a row only reports it:
//
//   PlaylistAddMenu {
//       appState: mainModel
//       trackID: card.trackID
//       onSelected: (playlistID, name, alreadyMember) => ...  // the card appends
//   }                                                        // the entry or asks first
//
// Its content is read anew each time it opens.
Menu {
    id: addMenu

    required property AppState appState
    property string trackID

    // The chosen playlist; alreadyMember is the test that draws the check mark.
    signal selected(string playlistID, string name, bool alreadyMember)

    title: FilterBarCopy.addToPlaylist
    delegate: PlainMenuItem {}

    PlaylistAddMenuModel {
        id: content
        appState: addMenu.appState
        trackID: addMenu.trackID
    }

    readonly property Component header: Component {
        MenuSectionHeader {}
    }
    readonly property Component divider: Component {
        MenuSeparator {}
    }

    PlaylistMenuItems {
        id: rows
        menu: addMenu
        onSelected: (node) => addMenu.selected(node.id, node.name, node.checked === true)
    }

    onAboutToShow: rebuild()

    function rebuild() {
        content.refresh()
        rows.start = 0
        rows.nodes = []
        rows.rebuild()
        const sections = [[FilterBarCopy.recentlyUsed, content.recent], [FilterBarCopy.suggestions, content.suggested]]
        for (const s of sections) {
            if (s[1].length === 0)
                continue
            if (addMenu.count > 0)
                addMenu.addItem(divider.createObject(addMenu.contentItem))
            addMenu.addItem(header.createObject(addMenu.contentItem, { text: s[0] }))
            s[1].forEach(p => rows.addRow(addMenu, p))
        }
        if (addMenu.count > 0)
            addMenu.addItem(divider.createObject(addMenu.contentItem))
        addMenu.addItem(header.createObject(addMenu.contentItem, { text: FilterBarCopy.allPlaylists, objectName: "allPlaylistsHeader" }))
        rows.start = addMenu.count
        rows.nodes = content.tree
        rows.rebuild()
    }
}
