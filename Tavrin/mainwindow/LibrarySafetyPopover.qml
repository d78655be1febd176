import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// Where the library stands and why it is safe, with the one action that fits
// the status: set up the bridge, choose the database, or reload and backups.
// Made when its popover first opens, from the toolbar item that owns it.
Item {
    id: root
    objectName: "librarySafetyContent"

    required property LibraryStatusView owner
    readonly property LibraryStatusModel status: owner.status
    // The popover is on screen: a set-up run starting now opens the log.
    readonly property bool isShown: owner.popover.visible
    property bool showSetupLog: false

    readonly property real popoverWidth: 400
    readonly property real symbolColumn: 26

    implicitWidth: popoverWidth
    implicitHeight: column.implicitHeight + 2 * Theme.spacingL

    function toneColor(tone) {
        return tone === "orange" ? Theme.orange : tone === "green" ? Theme.green : Theme.secondaryLabel
    }

    property bool setupRunning: status.setupRunning
    onSetupRunningChanged: if (setupRunning && isShown) showSetupLog = true

    // "updated … ago" counts on while it is in sight (text, so reduced motion does not stop it).
    Timer {
        objectName: "datesClock"
        interval: 1000
        repeat: true
        running: root.Motion.shown && root.Window.active
        onTriggered: root.status.tellDatesAgain()
    }

    // Made on first need, and the dialogs module with it.
    property var dbImporter: null
    function chooseDatabase() {
        if (!dbImporter) {
            dbImporter = Qt.createComponent("DatabasePicker.qml").createObject(root, { objectName: "dbImporter" })
            dbImporter.accepted.connect(() => root.status.chooseDatabase(root.dbImporter.selectedFile))
        }
        dbImporter.open()
    }

    component InfoRow: RowLayout {
        id: infoRow
        property string symbol
        property color symbolColor: Theme.accent
        property string title
        property string detail
        property font titleFont: Theme.callout
        property real symbolColumn: 26
        Layout.fillWidth: true
        spacing: Theme.infoRowSpacing
        Item {
            Layout.alignment: Qt.AlignTop
            implicitWidth: infoRow.symbolColumn
            implicitHeight: Theme.title3Size + 4
            Icon {
                anchors.centerIn: parent
                name: infoRow.symbol
                color: infoRow.symbolColor
                size: Theme.title3Size + 2
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: infoRow.title
                textFormat: Text.PlainText
                font: infoRow.titleFont
                color: Theme.label
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                visible: text !== ""
                text: infoRow.detail
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondaryLabel
                wrapMode: Text.Wrap
            }
        }
    }

    ColumnLayout {
        id: column
        x: Theme.spacingL
        y: Theme.spacingL
        width: root.width - 2 * Theme.spacingL
        spacing: 14

        InfoRow {
            objectName: "header"
            symbol: root.status.headerSymbol
            symbolColor: root.toneColor(root.status.headerTone)
            title: root.status.headerTitle
            titleFont: Theme.headline
            detail: root.status.headerDetail
        }
        InfoRow {
            symbol: "lock.shield"
            title: AppCopy.rekordboxDatabase
            titleFont: Theme.calloutMedium
            detail: root.status.databaseRowText
        }
        InfoRow {
            symbol: "tray.full"
            title: AppCopy.changeList
            titleFont: Theme.calloutMedium
            detail: root.status.changeListRowText
        }
        InfoRow {
            symbol: "externaldrive.badge.checkmark"
            title: AppCopy.apply
            titleFont: Theme.calloutMedium
            detail: root.status.applyRowText
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.infoRowSpacing
            Item {
                Layout.alignment: Qt.AlignTop
                implicitWidth: root.symbolColumn
                implicitHeight: 17
                StatusDot {
                    anchors.centerIn: parent
                    tone: root.status.rekordboxRunning ? "orange" : "green"
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "rekordboxTitle"
                    text: root.status.rekordboxRowTitle
                    font: Theme.calloutMedium
                    color: Theme.label
                }
                Text {
                    Layout.fillWidth: true
                    text: root.status.rekordboxRowText
                    font: Theme.caption
                    color: Theme.secondaryLabel
                    wrapMode: Text.Wrap
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            GlassButton {
                id: setupButton
                objectName: "setUpBridgeButton"
                visible: root.status.primaryAction === "setUpBridge"
                opacity: root.status.hasSetupScript ? (enabled ? 1 : 0.45) : 0
                enabled: !root.status.setupRunning && root.status.hasSetupScript
                text: root.status.setupRunning ? MainWindowCopy.settingUpBridge : AppCopy.setUpBridge
                systemImage: root.status.setupRunning ? "" : "wrench.and.screwdriver"
                ToolTip.visible: hovered
                ToolTip.delay: Theme.tooltipDelay
                ToolTip.text: MainWindowCopy.setUpBridgeHint
                leftPadding: root.status.setupRunning ? Theme.buttonPaddingH + Theme.smallSpinner + Theme.spacingS
                                                      : Theme.buttonPaddingH
                onClicked: root.status.setUpBridge()
                SmallSpinner {
                    anchors.verticalCenter: parent.verticalCenter
                    button: setupButton
                    running: root.status.setupRunning
                    visible: running
                }
            }

            Text {
                Layout.fillWidth: true
                visible: root.status.primaryAction === "bridgeFolderHint"
                text: MainWindowCopy.bridgeFolderHint
                font: Theme.caption
                color: Theme.secondaryLabel
                wrapMode: Text.Wrap
            }

            GlassButton {
                objectName: "chooseDatabaseButton"
                visible: root.status.primaryAction === "chooseDatabase"
                text: MainWindowCopy.chooseDatabase
                systemImage: "folder"
                onClicked: root.chooseDatabase()
            }

            RowLayout {
                Layout.fillWidth: true
                visible: root.status.primaryAction === "reloadAndBackups"
                spacing: Theme.spacingS
                GlassButton {
                    id: reloadButton
                    objectName: "reloadButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    enabled: root.status.reloadEnabled
                    text: root.status.reloadLabel
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.tooltipDelay
                    ToolTip.text: AppCopy.reloadHint
                    leftPadding: root.status.isRefreshing ? Theme.buttonPaddingH + Theme.smallSpinner + 6
                                                          : Theme.buttonPaddingH
                    onClicked: root.status.reload()
                    SmallSpinner {
                        anchors.verticalCenter: parent.verticalCenter
                        button: reloadButton
                        gap: 6
                        running: root.status.isRefreshing
                        visible: running
                    }
                }
                GlassButton {
                    objectName: "openBackupsButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    enabled: root.status.backupsEnabled
                    text: AppCopy.openBackupsFolder
                    onClicked: root.owner.openFolderRequested(root.status.prepareBackupsFolder())
                }
            }

            CollapsibleLog {
                objectName: "setupLog"
                Layout.fillWidth: true
                visible: root.status.showsSetupLog
                title: AppCopy.setupLog
                log: root.status.setupLog
                expanded: root.showSetupLog
                onExpandedRequested: want => root.showSetupLog = want
            }

            TextEdit {
                objectName: "refreshError"
                Layout.fillWidth: true
                visible: root.status.showsRefreshError
                text: root.status.refreshError
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: Theme.caption
                color: Theme.red
                // At most four lines.
                clip: true
                height: Math.min(implicitHeight, 4 * Theme.captionLineHeight)
                Layout.maximumHeight: 4 * Theme.captionLineHeight
            }
        }
    }
}
