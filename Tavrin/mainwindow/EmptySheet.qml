import QtQuick
import QtQuick.Controls
import TavrinUI

// A sheet whose content has not been built yet: it opens from its flag and
// writes the flag back when closed (Escape or Close).
MainWindowSheet {
    id: sheet
    implicitWidth: 420
    implicitHeight: 160
    footer: DialogButtonBox {
        background: null
        GlassButton {
            objectName: "closeSheetButton"
            text: "Close"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
