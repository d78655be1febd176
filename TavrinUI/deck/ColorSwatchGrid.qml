pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI

// The eight track colours as round swatches with their key letters. A click
// reports the colour (the active one again removes it); the grid never
// changes its own `activeColorID`.
Grid {
    id: root

    property string activeColorID: ""
    property var names: ({})
    property real swatchSize: 18
    property real hitSize: 26
    property real swatchSpacing: 4
    property bool showsLetters: true
    signal colorChosen(string colorID)   // empty: remove the colour

    columns: 8
    columnSpacing: swatchSpacing
    rowSpacing: 0

    // Each swatch is its button, its disc with the letter, and the ring
    // behind it: a card shows eight of them, on every card of the stack.
    Repeater {
        model: DeckWidgetRules.swatchIDs()
        delegate: AbstractButton {
            id: swatch
            required property string modelData
            readonly property bool active: root.activeColorID === modelData
            objectName: "swatch" + modelData
            implicitWidth: root.hitSize
            implicitHeight: root.hitSize
            padding: (root.hitSize - root.swatchSize) / 2
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: DeckWidgetRules.swatchTooltip(modelData, root.activeColorID, root.names)
            Accessible.name: DeckWidgetRules.swatchName(modelData, root.names)
            Accessible.checked: active
            Accessible.description: active ? qsTr("Select again to remove the color") : ""
            onClicked: root.colorChosen(DeckWidgetRules.swatchChoice(modelData, root.activeColorID))

            contentItem: Rectangle {
                radius: width / 2
                color: DeckWidgetRules.swatchColor(swatch.modelData)
                Text {
                    anchors.centerIn: parent
                    visible: root.showsLetters
                    text: DeckWidgetRules.swatchLetter(swatch.modelData)
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: root.swatchSize * 0.45
                    font.weight: Font.Black
                    color: DeckWidgetRules.swatchLetterIsDark(swatch.modelData) ? "black" : "white"
                }
            }
            // The active colour's ring, just outside the disc.
            background: Rectangle {
                x: (swatch.width - width) / 2
                y: (swatch.height - height) / 2
                visible: swatch.active
                width: root.swatchSize + 5
                height: width
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: Theme.primaryLabel
            }
        }
    }
}
