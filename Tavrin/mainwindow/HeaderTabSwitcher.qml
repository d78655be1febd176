pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI

// The tab capsule in the title bar. Knows nothing of the tabs' meaning:
// `tabs` is a list of {tab, title}; pressing one asks for its tab.
Item {
    id: root

    required property var tabs
    property string selection
    signal selected(string tab)

    implicitHeight: Theme.toolbarPillHeight
    implicitWidth: row.implicitWidth + 2 * Theme.tabSwitcherInset
    opacity: enabled ? 1 : 0.5

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.quaternaryLabel
        opacity: Theme.toolbarPillFillOpacity
        antialiasing: true
    }

    Row {
        id: row
        anchors.centerIn: parent
        height: parent.height - 2 * Theme.tabSwitcherInset
        spacing: Theme.tabSwitcherSpacing

        Repeater {
            model: root.tabs
            delegate: AbstractButton {
                id: tabButton
                required property var modelData
                readonly property bool isSelected: modelData.tab === root.selection

                objectName: "tab_" + modelData.tab
                height: row.height
                leftPadding: Theme.tabPaddingH
                rightPadding: Theme.tabPaddingH
                focusPolicy: Qt.TabFocus
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.title
                Accessible.selected: isSelected
                onClicked: root.selected(modelData.tab)

                background: Rectangle {
                    radius: height / 2
                    antialiasing: true
                    color: Theme.thickMaterial
                    opacity: tabButton.isSelected ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: Theme.durationFast; easing.type: Easing.InOutQuad } }
                    // The raised pill's soft shadow.
                    Rectangle {
                        z: -1
                        anchors.fill: parent
                        anchors.topMargin: 1
                        anchors.bottomMargin: -1
                        radius: height / 2
                        color: Qt.rgba(0, 0, 0, 0.12)
                    }
                }
                contentItem: Text {
                    text: tabButton.modelData.title
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    font.weight: tabButton.isSelected ? Font.DemiBold : Font.Normal
                    color: tabButton.isSelected ? Theme.label : Theme.secondaryLabel
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignHCenter
                    Behavior on color { ColorAnimation { duration: Theme.durationFast; easing.type: Easing.InOutQuad } }
                }
            }
        }
    }
}
