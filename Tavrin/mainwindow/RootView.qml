import QtQuick
import TavrinUI
import "../swipedeck"

// The main window's content: the deck tab, built anew each time it shows.
Item {
    id: root
    objectName: "rootView"

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    Loader {
        id: deckTab
        anchors.fill: parent
        focus: true
        sourceComponent: SwipeDeckView {
            mainModel: appState
            focus: true
        }
    }

    // The menu's requests become the deck's.
    Connections {
        target: appState
        function onHelpMenuRequestChanged() {
            if (deckTab.item)
                deckTab.item.requestHelpOverlay()
        }
    }
}
