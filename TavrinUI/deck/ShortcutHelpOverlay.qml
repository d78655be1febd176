pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// Every deck shortcut in six groups over a dimmed window. It takes no keys:
// "?" and Esc close it through the deck's key handler.
Item {
    id: root

    required property int seekSeconds
    required property bool includesGenreEdit
    required property bool includesMyTags
    signal closeRequested()

    readonly property var groups: DeckWidgetRules.shortcutGroups(seekSeconds, includesGenreEdit)

    Accessible.role: Accessible.Dialog
    Accessible.name: qsTr("Keyboard Shortcuts")

    // The dimmed backdrop: a click outside the card closes. It takes the
    // hover too, so nothing beneath stays hovered and keeps its tooltip above.
    Rectangle {
        objectName: "helpBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
        Accessible.ignored: true
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: root.closeRequested()
        }
    }

    // The card's shadow.
    Rectangle {
        x: card.x
        y: card.y + 8
        width: card.width
        height: card.height
        radius: card.radius
        color: Qt.rgba(0, 0, 0, 0.25)
        opacity: 0.6
    }

    Rectangle {
        id: card
        objectName: "helpCard"
        anchors.centerIn: parent
        width: Math.min(Theme.helpCardMaxWidth, root.width - 40)
        height: column.implicitHeight + 48
        radius: Theme.overlayRadius
        // No blur behind it here: the material is nearly opaque.
        color: Qt.rgba(Theme.regularMaterial.r, Theme.regularMaterial.g, Theme.regularMaterial.b, 0.97)
        border.color: Theme.quaternaryLabel
        border.width: 1

        // Clicks and the hover inside the card stay inside.
        MouseArea { anchors.fill: parent; hoverEnabled: true }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 24
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                Icon { name: "keyboard"; size: 18; color: Theme.label }
                Label {
                    text: qsTr("Keyboard Shortcuts")
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.title3Size
                    font.weight: Font.DemiBold
                    color: Theme.label
                }
                Item { Layout.fillWidth: true }
                AbstractButton {
                    objectName: "helpCloseButton"
                    implicitWidth: 28
                    implicitHeight: 28
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Close (Esc)")
                    Accessible.name: qsTr("Close help")
                    contentItem: Item {
                        Icon { anchors.centerIn: parent; name: "xmark.circle.fill"; size: 18; color: Theme.secondaryLabel }
                    }
                    onClicked: root.closeRequested()
                }
            }

            Grid {
                id: grid
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 28
                rowSpacing: 18
                readonly property real cellWidth: (width - columnSpacing) / 2

                Repeater {
                    model: root.groups
                    delegate: Column {
                        id: groupCell
                        required property var modelData
                        width: grid.cellWidth
                        spacing: 6

                        Row {
                            spacing: 6
                            bottomPadding: 2
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: groupCell.modelData.systemImage
                                size: 12
                                color: Theme.secondaryLabel
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: groupCell.modelData.title
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.subheadlineSize
                                font.weight: Font.DemiBold
                                color: Theme.secondaryLabel
                            }
                        }
                        Repeater {
                            model: groupCell.modelData.items
                            delegate: Item {
                                id: itemRow
                                required property var modelData
                                width: grid.cellWidth
                                implicitHeight: Math.max(caps.implicitHeight, itemLabel.implicitHeight)
                                Label {
                                    id: itemLabel
                                    anchors.left: parent.left
                                    anchors.right: caps.left
                                    anchors.rightMargin: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: itemRow.modelData.label
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.calloutSize
                                    color: Theme.label
                                    elide: Text.ElideRight
                                }
                                Row {
                                    id: caps
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 4
                                    Repeater {
                                        model: itemRow.modelData.keys
                                        delegate: KeyCap {
                                            required property string modelData
                                            text: modelData
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                text: DeckWidgetRules.shortcutFootnote(root.includesMyTags)
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryLabel
            }
        }
    }
}
