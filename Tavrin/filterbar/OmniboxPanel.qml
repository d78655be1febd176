pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// The omnibox's suggestion list under the field: one row per suggestion, the
// highlighted one in the accent colour, then the highlighted row's match count.
Item {
    id: panel

    // {id, title, hint, symbolName} per row.
    property var rows: []
    property int highlightedIndex: -1
    property string matchLine
    // The width offered (the omnibox pill's); the panel is never narrower than 320.
    property real availableWidth: Theme.omniboxPanelMinWidth

    signal hovered(int index)
    signal chosen(int index)

    width: Math.max(Theme.omniboxPanelMinWidth, availableWidth)
    height: content.implicitHeight + 2 * Theme.omniboxPanelPadding

    Accessible.role: Accessible.List
    Accessible.name: FilterBarCopy.suggestionsName
    Accessible.description: panel.matchLine

    // Made on the first show, then kept.
    Loader {
        id: shadow
        anchors.fill: background
    }
    function makeShadow() {
        if (visible && shadow.status === Loader.Null)
            shadow.setSource(Qt.resolvedUrl("OmniboxPanelShadow.qml"), { target: background })
    }
    onVisibleChanged: makeShadow()
    Component.onCompleted: makeShadow()
    Rectangle {
        id: background
        anchors.fill: parent
        radius: Theme.omniboxPanelRadius
        color: Theme.popoverBackground
        border.width: 1
        border.color: Theme.quaternaryLabel
        antialiasing: true
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.omniboxPanelPadding
        spacing: 1

        Repeater {
            model: panel.rows
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                readonly property bool highlighted: index === panel.highlightedIndex

                objectName: "suggestion_" + index
                Layout.fillWidth: true
                implicitWidth: rowContent.implicitWidth + 16
                implicitHeight: rowContent.implicitHeight + 10
                radius: Theme.omniboxRowRadius
                color: highlighted ? Theme.accent : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.title + ", " + modelData.hint
                Accessible.selected: highlighted

                RowLayout {
                    id: rowContent
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 8

                    Item {
                        implicitWidth: Theme.omniboxSymbolBox
                        implicitHeight: Theme.omniboxSymbolBox
                        Icon {
                            anchors.centerIn: parent
                            name: row.modelData.symbolName
                            size: Theme.captionSize
                            color: row.highlighted ? "white" : Theme.label
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 60
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.callout
                        color: row.highlighted ? "white" : Theme.label
                    }
                    Item { implicitWidth: 12 }
                    Text {
                        text: row.modelData.hint
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.caption2Size
                        color: row.highlighted ? Qt.rgba(1, 1, 1, 0.85) : Theme.tertiaryLabel
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: panel.hovered(row.index)
                    onClicked: panel.chosen(row.index)
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 3
            Layout.bottomMargin: 3
            implicitHeight: 1
            color: Theme.separator
        }

        MonospacedDigitsText {
            objectName: "matchLine"
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 4
            text: panel.matchLine
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionSize
            color: Theme.secondaryLabel
        }
    }
}
