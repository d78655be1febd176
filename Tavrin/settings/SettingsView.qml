pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The settings window's content: a tab row (symbol and text) over the
// selected tab's form, 680 wide and as tall as that form.
Item {
    id: root
    objectName: "settingsView"

    required property var appState
    property alias model: viewModel
    property bool showFeedback: false
    property bool showQRPairing: false
    signal mainWindowRequested()

    readonly property var tabs: [
        { text: SettingsCopy.generalTab, symbol: "gearshape" },
        { text: AppCopy.library, symbol: "externaldrive" },
        { text: AppCopy.files, symbol: "doc.on.doc" },
        { text: SettingsCopy.devicesTab, symbol: "ipad.and.iphone" }
    ]
    readonly property real tabRowHeight: 52

    implicitWidth: 680
    implicitHeight: tabRowHeight + viewModel.formHeight

    SettingsViewModel {
        id: viewModel
        appState: root.appState
        onMainWindowRequested: root.mainWindowRequested()
    }
    Component.onCompleted: viewModel.contentShown()

    Row {
        id: tabRow
        objectName: "settingsTabRow"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        height: root.tabRowHeight
        spacing: Theme.spacingXS
        Repeater {
            model: root.tabs
            delegate: AbstractButton {
                id: tabButton
                required property var modelData
                readonly property bool selected: viewModel.selectedTab === modelData.text
                objectName: "settingsTab_" + modelData.text
                anchors.verticalCenter: parent.verticalCenter
                width: 84
                height: 44
                hoverEnabled: true
                onClicked: viewModel.selectedTab = tabButton.modelData.text
                background: Rectangle {
                    radius: Theme.smallRadius
                    color: tabButton.selected ? Theme.fill : (tabButton.hovered ? Theme.secondaryFill : "transparent")
                }
                contentItem: Column {
                    spacing: 2
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: tabButton.modelData.symbol
                        color: tabButton.selected ? Theme.accent : Theme.secondaryLabel
                        size: 18
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: tabButton.modelData.text
                        font: Theme.caption
                        color: tabButton.selected ? Theme.label : Theme.secondaryLabel
                    }
                }
            }
        }
    }
    Rectangle {
        anchors.top: tabRow.bottom
        width: parent.width
        height: 1
        color: Theme.separator
    }

    // Each tab's form comes from its own file, with this view's state as its
    // first values: this Qt's Loader cannot build a component bound to the
    // file that declares it, and an unbound one cannot reach this view.
    readonly property var formFiles: ({ [SettingsCopy.generalTab]: Qt.resolvedUrl("GeneralSettingsTab.qml"),
                                        [AppCopy.library]: Qt.resolvedUrl("LibrarySettingsTab.qml"),
                                        [AppCopy.files]: Qt.resolvedUrl("FilesSettingsTab.qml"),
                                        [SettingsCopy.devicesTab]: Qt.resolvedUrl("DevicesSettingsTab.qml") })
    Loader {
        id: form
        objectName: "settingsForm"
        readonly property string tab: viewModel.selectedTab
        property string builtTab
        anchors.top: tabRow.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingL
        // A fresh form each time another tab is chosen.
        function show() {
            if (builtTab === tab)
                return
            builtTab = tab
            setSource(root.formFiles[tab] ?? "", { appState: root.appState, model: viewModel })
        }
        onTabChanged: show()
        Component.onCompleted: show()
    }
    Connections {
        target: form.item
        ignoreUnknownSignals: true
        function onFeedbackRequested() { root.showFeedback = true }
        function onQrPairingRequested() { root.showQRPairing = true }
    }

    QRPairingSheet {
        id: qrSheet
        appState: root.appState
        visible: root.showQRPairing
        onClosed: root.showQRPairing = false
    }

    // The settings' own feedback sheet, from the usage-statistics section.
    FeedbackSheet {
        objectName: "settingsFeedbackSheet"
        app: root.appState
        presented: root.showFeedback
        onDismissed: root.showFeedback = false
    }
}
