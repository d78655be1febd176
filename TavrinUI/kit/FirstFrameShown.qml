import QtQuick

// Turns `shown` on once the window has put out a frame with this item in it
// (at once in a window that draws nothing). A view that makes only what its
// first frame needs, and the rest when this turns on, appears at once.
Item {
    id: root

    property bool shown: false

    visible: false

    Connections {
        target: root.Window.window
        enabled: !root.shown
        function onFrameSwapped() { after.start() }
    }
    // Once the frame is out, not while the window hands it over.
    Timer {
        id: after
        interval: 0
        onTriggered: root.shown = true
    }
    // A window made with its views turns visible only once it is complete:
    // looked at again a turn later, it is not taken for one that draws nothing.
    Timer {
        id: recheck
        interval: 0
        onTriggered: if (!root.Window.window || !root.Window.window.visible) root.shown = true
    }
    Component.onCompleted: if (!root.Window.window) root.shown = true; else if (!root.Window.window.visible) recheck.start()
}
