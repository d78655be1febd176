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
        title: AppCopy.files
        SettingsToggle {
            objectName: "writeFileTags"
            text: SettingsCopy.writeFileTags
            checked: root.settings.writeFileTags
            onToggled: on => root.settings.writeFileTags = on
        }
        SettingsCaption { text: SettingsCopy.writeFileTagsNote }
        RowLayout {
            objectName: "tagWriterWarning"
            visible: root.model.showsTagWriterWarning
            spacing: Theme.spacingXS
            Icon { name: "exclamationmark.triangle.fill"; color: Theme.orange; size: Theme.captionSize + 2 }
            Text { text: SettingsCopy.tagWriterMissing; font: Theme.caption; color: Theme.orange }
        }
        SettingsToggle {
            objectName: "trashFilesOnRemove"
            text: SettingsCopy.trashOnRemoval
            checked: root.settings.trashFilesOnRemove
            onToggled: on => root.settings.trashFilesOnRemove = on
        }
        SettingsCaption { text: SettingsCopy.trashOnRemovalNote }
    }
    Item { Layout.fillHeight: true }
}
