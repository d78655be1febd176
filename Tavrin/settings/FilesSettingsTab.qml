import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// The "Files" tab: what an apply does to the audio files themselves.
ColumnLayout {
    id: root
    objectName: "filesTab"

    required property var appState
    required property var model
    readonly property var settings: appState.settings

    spacing: Theme.spacingL

    SettingsSection {
        title: "Files"
        SettingsToggle {
            objectName: "writeFileTags"
            text: "Also write tags and artwork to audio files"
            checked: root.settings.writeFileTags
            onToggled: on => root.settings.writeFileTags = on
        }
        SettingsCaption { text: "On apply, title, artist, album, genre and artwork also go into the file (MP3, AAC, FLAC and more). Each write makes a backup copy first, and Undo Last Apply reverts it. Without this option, a Reload Tag in rekordbox overwrites your database changes with the old file tags." }
        RowLayout {
            objectName: "tagWriterWarning"
            visible: root.model.showsTagWriterWarning
            spacing: Theme.spacingXS
            Icon { name: "exclamationmark.triangle.fill"; color: Theme.orange; size: Theme.captionSize + 2 }
            Text { text: "The tag writer is missing. Reinstall Tavrin."; font: Theme.caption; color: Theme.orange }
        }
        SettingsToggle {
            objectName: "trashFilesOnRemove"
            text: "Move Files to Trash on Removal"
            checked: root.settings.trashFilesOnRemove
            onToggled: on => root.settings.trashFilesOnRemove = on
        }
        SettingsCaption { text: "Removed tracks leave the collection and their files go to the Trash (Dropbox files sync to all devices). You can change this before each apply." }
    }
    Item { Layout.fillHeight: true }
}
