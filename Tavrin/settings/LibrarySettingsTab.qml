import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The "Library" tab: where rekordbox's database is, whether the bridge works
// with it, reloading the library and building the bridge, and the safety model.
// ("qmllint disable" marks lines with Qt.callLater, which this qmllint lacks.)
ScrollView {
    id: root
    objectName: "libraryTab"

    required property var appState
    required property var model
    readonly property var settings: appState.settings
    readonly property var runner: model.setupRunner
    contentWidth: availableWidth
    clip: true

    FileDialog {
        id: dbImporter
        objectName: "dbImporter"
        title: AppCopy.chooseMasterDatabase
        fileMode: FileDialog.OpenFile
        onAccepted: root.model.chooseDatabaseFile(root.model.localPath(selectedFile))
    }
    FolderDialog {
        id: bridgeDirImporter
        objectName: "bridgeDirImporter"
        title: AppCopy.chooseBridgeFolder
        onAccepted: root.model.chooseBridgeFolder(root.model.localPath(selectedFolder))
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacingL

        SettingsSection {
            title: AppCopy.rekordboxDatabase
            Component.onCompleted: root.model.locateIfNeeded()
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text { text: SettingsCopy.masterDatabase; font: Theme.body; color: Theme.label }
                TextField {
                    objectName: "dbPathField"
                    Layout.fillWidth: true
                    text: root.settings.dbPath
                    placeholderText: SettingsCopy.masterDatabasePlaceholder
                    font: Theme.body
                    selectByMouse: true
                    onTextEdited: root.settings.dbPath = text
                    onAccepted: root.model.submitDatabasePath()
                }
                Button {
                    objectName: "chooseDatabase"
                    text: AppCopy.chooseEllipsis
                    onClicked: dbImporter.open()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "locationLine"
                    Layout.fillWidth: true
                    text: root.model.locationLine
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.secondaryLabel
                    wrapMode: Text.Wrap
                }
                Button {
                    objectName: "detectAutomatically"
                    visible: root.settings.dbPathIsManual
                    text: SettingsCopy.detectAutomatically
                    font: Theme.caption
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.tooltipDelay
                    ToolTip.text: SettingsCopy.detectAutomaticallyHint
                    onClicked: root.model.detectAutomatically()
                }
            }
            RowLayout {
                objectName: "bridgeFolderRow"
                visible: root.settings.hasBridgeSetupScript
                Layout.fillWidth: true
                spacing: 8
                Text { text: SettingsCopy.bridgeFolder; font: Theme.body; color: Theme.label }
                TextField {
                    objectName: "bridgeDirField"
                    Layout.fillWidth: true
                    text: root.settings.bridgeDir
                    placeholderText: SettingsCopy.bridgeFolderPlaceholder
                    font: Theme.body
                    selectByMouse: true
                    onTextEdited: root.settings.bridgeDir = text
                }
                Button {
                    objectName: "chooseBridgeFolder"
                    text: AppCopy.chooseEllipsis
                    onClicked: bridgeDirImporter.open()
                }
            }
        }

        SettingsSection {
            title: SettingsCopy.actions
            RowLayout {
                spacing: 12
                RowButton {
                    objectName: "testConnection"
                    text: SettingsCopy.testConnection
                    enabled: !root.model.isBusy
                    onClicked: root.model.testConnection()
                }
                RowButton {
                    objectName: "reloadLibrary"
                    text: AppCopy.reloadLibrary
                    enabled: !root.model.isBusy
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.tooltipDelay
                    ToolTip.text: AppCopy.reloadHint
                    onClicked: root.model.reloadLibrary()
                }
                RowButton {
                    objectName: "setUpBridge"
                    visible: root.settings.hasBridgeSetupScript
                    text: AppCopy.setUpBridge
                    enabled: !root.model.isBusy
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.tooltipDelay
                    ToolTip.text: SettingsCopy.setUpBridgeHint
                    onClicked: root.model.setUpBridge()
                }
                SmallSpinner {
                    objectName: "busySpinner"
                    visible: root.model.isBusy
                    running: visible
                }
            }
            RowLayout {
                objectName: "checkError"
                visible: root.model.checkErrorMessage !== ""
                Layout.fillWidth: true
                spacing: 6
                Icon { Layout.alignment: Qt.AlignTop; name: "xmark.octagon.fill"; color: Theme.red; size: Theme.calloutSize + 2 }
                TextEdit {
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    text: root.model.checkErrorMessage
                    textFormat: TextEdit.PlainText
                    font: Theme.callout
                    color: Theme.red
                    wrapMode: TextEdit.Wrap
                }
            }
            GridLayout {
                objectName: "statusGrid"
                visible: root.model.hasCheckResult
                Layout.fillWidth: true
                columns: 2
                columnSpacing: Theme.spacingM
                rowSpacing: 4
                Repeater {
                    model: root.model.statusRows
                    delegate: Text {
                        required property var modelData
                        required property int index
                        Layout.row: index
                        Layout.column: 0
                        Layout.fillWidth: true
                        text: modelData.label
                        font: Theme.body
                        color: Theme.label
                    }
                }
                Repeater {
                    model: root.model.statusRows
                    delegate: RowLayout {
                        id: valueRow
                        required property var modelData
                        required property int index
                        objectName: "statusValue_" + modelData.label
                        readonly property color tone: modelData.tone === "green" ? Theme.green
                                                      : modelData.tone === "orange" ? Theme.orange
                                                      : modelData.tone === "red" ? Theme.red : Theme.label
                        Layout.row: index
                        Layout.column: 1
                        Layout.alignment: Qt.AlignRight
                        spacing: 6
                        Rectangle {
                            visible: valueRow.modelData.dot
                            width: 8; height: 8; radius: 4
                            color: valueRow.tone
                        }
                        Icon {
                            visible: valueRow.modelData.symbol !== ""
                            name: valueRow.modelData.symbol
                            color: valueRow.tone
                            size: Theme.bodySize
                        }
                        Text {
                            text: valueRow.modelData.value
                            textFormat: Text.PlainText
                            font: Theme.body
                            color: valueRow.modelData.symbol !== "" ? valueRow.tone : Theme.secondaryLabel
                            HoverHandler { id: valueHover }
                            ToolTip.visible: valueHover.hovered && valueRow.modelData.help !== ""
                            ToolTip.delay: Theme.tooltipDelay
                            ToolTip.text: valueRow.modelData.help
                        }
                    }
                }
            }
            TextEdit {
                objectName: "snapshotStatus"
                visible: text !== ""
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                text: root.model.snapshotStatus
                textFormat: TextEdit.PlainText
                font: Theme.callout
                color: Theme.secondaryLabel
                wrapMode: TextEdit.Wrap
            }
            Rectangle {
                objectName: "setupLog"
                visible: !!root.runner && root.runner.log !== ""
                Layout.fillWidth: true
                Layout.preferredHeight: 160
                radius: 8
                color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                               Theme.quaternaryLabel.a * 0.4)
                Flickable {
                    id: logFlick
                    anchors.fill: parent
                    anchors.margins: 8
                    clip: true
                    contentWidth: width
                    contentHeight: logText.implicitHeight
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                    TextEdit {
                        id: logText
                        width: logFlick.width
                        readOnly: true
                        selectByMouse: true
                        text: root.runner ? root.runner.log : ""
                        textFormat: TextEdit.PlainText
                        font.family: Theme.monoFamily
                        font.pixelSize: Theme.captionSize
                        color: Theme.label
                        wrapMode: TextEdit.Wrap
                        // Follow the end of the log as it grows.
                        onTextChanged: Qt.callLater(() => logFlick.contentY = Math.max(0, logFlick.contentHeight - logFlick.height)) // qmllint disable
                    }
                }
            }
        }

        SettingsSection {
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 12
                Icon { Layout.alignment: Qt.AlignTop; name: "shield.fill"; color: Theme.green; size: Theme.title2Size }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text { text: SettingsCopy.safetyModel; font: Theme.headline; color: Theme.label }
                    Text {
                        Layout.fillWidth: true
                        text: SettingsCopy.safetyModelText
                        font: Theme.callout
                        color: Theme.secondaryLabel
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
