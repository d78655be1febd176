import QtQuick
import QtQuick.Dialogs
import TavrinUI

// The master.db picker. Made from its file on first need, so the dialogs
// module is not loaded at start.
FileDialog {
    title: AppCopy.chooseMasterDatabase
    fileMode: FileDialog.OpenFile
}
