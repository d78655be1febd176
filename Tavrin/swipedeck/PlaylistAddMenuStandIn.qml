import QtQuick
import QtQuick.Controls

// The card's "Add to Playlist" menu until the filter bar's playlist menu
// replaces it: recent playlists, then every plain playlist, each marked when
// it already holds the track.
Menu {
    id: root

    // [{id, name, isMember, recent}]
    property var items: []
    signal playlistChosen(string playlistID, bool alreadyMember)

    Instantiator {
        model: root.items
        delegate: MenuItem {
            required property var modelData
            objectName: "playlistItem_" + modelData.id
            text: modelData.name
            checkable: false
            icon.name: modelData.isMember ? "checkmark" : ""
            onTriggered: root.playlistChosen(modelData.id, modelData.isMember)
        }
        onObjectAdded: (index, object) => root.insertItem(index, object)
        onObjectRemoved: (index, object) => root.removeItem(object)
    }
}
