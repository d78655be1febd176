import QtQuick
import QtQuick.Controls

// A window of its own beside the main window (settings, about, legal notices,
// tag manager): first shown centred over the window it is opened from, never
// above or left of that window's screen; afterwards where the user left it.
ApplicationWindow {
    id: window

    property bool placed: false

    function present(over) {
        if (!placed && over) {
            const area = over.screen || window.screen
            const left = over.x + Math.round((over.width - width) / 2)
            const top = over.y + Math.max(0, Math.round((over.height - height) / 3))
            x = Math.max(area.virtualX, left)
            y = Math.max(area.virtualY, top)
            placed = true
        }
        show()
        raise()
        requestActivate()
    }
}
