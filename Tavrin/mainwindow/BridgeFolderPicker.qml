import QtQuick
import QtQuick.Dialogs
import TavrinUI

// The bridge folder picker. Made from its file on first need, so the dialogs
// module is not loaded at start.
FolderDialog {
    title: AppCopy.chooseBridgeFolder
}
