pragma ComponentBehavior: Bound
import QtQuick
import TavrinUI

// Text whose digits all take the same width, so counts and times line up and
// grow by whole digits. Qt cannot switch Inter's tabular figures on, so the
// digits come from the digits face and every other character stays in Inter.
Item {
    id: root

    property string text
    property font font: Theme.caption
    property color color: Theme.label
    property alias horizontalAlignment: label.horizontalAlignment
    // The width every digit takes.
    readonly property real digitWidth: digits.advanceWidth("0")

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    baselineOffset: label.baselineOffset

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    FontMetrics {
        id: digits
        font.family: Theme.digitsFamily
        font.pixelSize: root.font.pixelSize
        font.weight: root.font.weight
    }
    Text {
        id: label
        anchors.fill: parent
        textFormat: Text.RichText
        text: root.text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                       .replace(/[0-9]+/g, "<span style=\"font-family:'" + Theme.digitsFamily + "'\">$&</span>")
        font: root.font
        color: root.color
        Accessible.ignored: true
    }
}
