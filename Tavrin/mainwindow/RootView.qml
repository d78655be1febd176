import QtQuick
import TavrinUI
import "../swipedeck"

// The main window's content: the deck tab, built anew each time it shows.
Item {
    id: root
    objectName: "rootView"

    // Tinted by the top card's artwork while the setting is on.
    AmbientBackgroundView {
        objectName: "ambientBackground"
        anchors.fill: parent
        ambientColor: appState.settings.ambientBackground ? appState.ambientColor : undefined
    }

    // The refresh runs when the view shows and again on each change of its key.
    Connections {
        target: appState
        function onAmbientRefreshKeyChanged() { appState.refreshAmbientColor() }
    }
    Component.onCompleted: appState.refreshAmbientColor()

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
