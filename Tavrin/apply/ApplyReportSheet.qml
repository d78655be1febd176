pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The outcome of an apply or a dry run: title, counts, deleted My Tags,
// notes and skipped entries; the backup folder and the undo from here.
ReviewDialog {
    id: sheet
    objectName: "applyReportSheet"

    property var presentation: ({})     // ApplyReportPresentation as named values
    property bool offersUndo: false
    signal undoRequested()
    signal openBackupRequested()

    width: 520

    contentItem: ColumnLayout {
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "reportTitle"
                text: sheet.presentation.title ?? ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title2Size
                font.weight: Font.DemiBold
                color: Theme.label
            }
            Label {
                Layout.fillWidth: true
                text: sheet.presentation.subtitle ?? ""
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.secondaryLabel
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: sheet.presentation.detailRows ?? []
                delegate: RowLayout {
                    id: delegateRow
                    required property var modelData
                    Layout.fillWidth: true
                    Label { text: delegateRow.modelData.label; font: Theme.callout; color: Theme.label }
                    Item { Layout.fillWidth: true }
                    Label {
                        text: delegateRow.modelData.value
                        font: Theme.callout
                        color: Theme.secondaryLabel
                        HoverHandler { id: rowHover }
                        ToolTip.visible: rowHover.hovered && delegateRow.modelData.help !== ""
                        ToolTip.text: delegateRow.modelData.help
                    }
                }
            }
            ColumnLayout {
                visible: (sheet.presentation.backupPath ?? "") !== ""
                Layout.fillWidth: true
                spacing: 4
                RowLayout {
                    Layout.fillWidth: true
                    Label { Layout.alignment: Qt.AlignTop; text: ChangeListCopy.backup; font: Theme.callout; color: Theme.label }
                    TextEdit {
                        Layout.fillWidth: true
                        text: sheet.presentation.backupPath ?? ""
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        horizontalAlignment: TextEdit.AlignRight
                        font.family: Theme.monoFamily
                        font.pixelSize: Theme.captionSize
                        color: Theme.secondaryLabel
                    }
                }
                GlassButton {
                    objectName: "openBackupButton"
                    text: AppCopy.openBackupsFolder
                    systemImage: "folder"
                    font.pixelSize: Theme.calloutSize
                    onClicked: sheet.openBackupRequested()
                }
            }
        }

        ColumnLayout {
            objectName: "deletedTags"
            visible: (sheet.presentation.tagDeletes ?? []).length > 0
            Layout.fillWidth: true
            spacing: 6
            Label { text: ChangeListCopy.deletedMyTags; font: Theme.headline; color: Theme.label }
            ScrollView {
                id: tagScroll
                Layout.fillWidth: true
                readonly property int itemCount: (sheet.presentation.tagDeletes ?? []).length
                Layout.preferredHeight: itemCount >= 5 ? Math.min(140, tagColumn.implicitHeight) : tagColumn.implicitHeight
                clip: true
                ColumnLayout {
                    id: tagColumn
                    width: tagScroll.availableWidth
                    spacing: 8
                    Repeater {
                        model: sheet.presentation.tagDeletes ?? []
                        delegate: ColumnLayout {
                            id: removedRow
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 2
                            RowLayout {
                                spacing: 6
                                Item {
                                    Layout.preferredWidth: 16
                                    Layout.preferredHeight: 14
                                    Icon { anchors.centerIn: parent; name: "tag.slash"; color: Theme.secondaryLabel; size: 13 }
                                }
                                Label { text: removedRow.modelData.name; textFormat: Text.PlainText; font: Theme.callout; color: Theme.label; elide: Text.ElideRight }
                                Label { text: removedRow.modelData.detail; font: Theme.callout; color: Theme.secondaryLabel; elide: Text.ElideRight }
                            }
                            RowLayout {
                                visible: removedRow.modelData.playlistNote !== ""
                                Layout.leftMargin: 22
                                spacing: 4
                                Icon { name: "music.note.list"; color: Theme.orange; size: 11 }
                                Label {
                                    Layout.fillWidth: true
                                    text: removedRow.modelData.playlistNote
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Theme.caption
                                    color: Theme.orange
                                }
                            }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "notes"
            visible: (sheet.presentation.notes ?? []).length > 0
            Layout.fillWidth: true
            spacing: 4
            Label { text: ChangeListCopy.notes; font: Theme.headline; color: Theme.label }
            ScrollView {
                id: notesScroll
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(120, notesColumn.implicitHeight)
                clip: true
                ColumnLayout {
                    id: notesColumn
                    width: notesScroll.availableWidth
                    spacing: 4
                    Repeater {
                        model: sheet.presentation.notes ?? []
                        delegate: RowLayout {
                            id: noteRow
                            required property string modelData
                            Layout.fillWidth: true
                            spacing: 6
                            Icon { Layout.alignment: Qt.AlignTop; name: "exclamationmark.triangle.fill"; color: Theme.orange; size: 12 }
                            TextEdit {
                                Layout.fillWidth: true
                                text: noteRow.modelData
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                font: Theme.callout
                                color: Theme.orange
                            }
                        }
                    }
                }
            }
        }

        Label {
            visible: (sheet.presentation.skippedRows ?? []).length > 0
            text: ChangeListCopy.skippedEntries
            font: Theme.headline
            color: Theme.label
        }
        ScrollView {
            id: skippedScroll
            objectName: "skippedEntries"
            visible: (sheet.presentation.skippedRows ?? []).length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(180, skippedColumn.implicitHeight)
            clip: true
            ColumnLayout {
                id: skippedColumn
                width: skippedScroll.availableWidth
                spacing: 6
                Repeater {
                    model: sheet.presentation.skippedRows ?? []
                    delegate: RowLayout {
                        id: skippedRow
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 8
                        Label {
                            objectName: "skippedText"
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            text: skippedRow.modelData.text
                            textFormat: Text.PlainText
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            font: Theme.body
                            color: Theme.label
                        }
                        Label {
                            Layout.alignment: Qt.AlignTop
                            Layout.maximumWidth: 200
                            text: skippedRow.modelData.reason
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignRight
                            font: Theme.caption
                            color: Theme.orange
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            GlassButton {
                objectName: "undoLastApplyButton"
                visible: sheet.offersUndo
                text: AppCopy.undoLastApply
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: ChangeListCopy.undoLastApplyHint
                onClicked: {
                    sheet.close()
                    sheet.undoRequested()
                }
            }
            Item { Layout.fillWidth: true }
            GlassProminentButton {
                objectName: "closeButton"
                text: AppCopy.close
                onClicked: sheet.close()
            }
        }
    }
    Shortcut { sequences: ["Return", "Enter"]; enabled: sheet.opened; onActivated: sheet.close() }
}
