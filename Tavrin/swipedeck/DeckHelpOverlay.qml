import QtQuick
import TavrinUI
import Tavrin

// The keyboard help over the deck, bound to the deck's controller.
ShortcutHelpOverlay {
    required property SwipeDeckController controller

    seekSeconds: controller.helpSeekSeconds
    includesGenreEdit: true
    includesMyTags: controller.helpIncludesMyTags
    onCloseRequested: controller.closeHelpOverlay()
}
