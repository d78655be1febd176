import QtQuick
import QtQuick.Layouts
import TavrinUI

// One of today's counters: its label, its raw name and the count.
RowLayout {
    id: root
    property string label
    property string rawName
    property var count: 0

    spacing: 8
    Text {
        text: root.label
        textFormat: Text.PlainText
        font: Theme.callout
        color: Theme.label
        elide: Text.ElideRight
        Layout.fillWidth: true
        Layout.minimumWidth: 0
    }
    Text {
        text: root.rawName
        textFormat: Text.PlainText
        font.family: Theme.monoFamily
        font.pixelSize: Theme.captionSize
        color: Theme.tertiaryLabel
    }
    Text {
        objectName: "counterCount"
        Layout.minimumWidth: 36
        horizontalAlignment: Text.AlignRight
        // Plain digits, no grouping.
        text: String(root.count)
        textFormat: Text.PlainText
        font.family: Theme.digitsFamily
        font.pixelSize: Theme.calloutSize
        color: Theme.label
    }
}
