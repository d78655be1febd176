import QtQuick
import QtQuick.Controls
import TavrinUI

// Marks a track whose audio file is not where rekordbox expects it. Takes no
// clicks: they reach the view beneath.
Item {
    id: root
    property real cornerRadius: 12
    readonly property real side: Math.min(width, height)

    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Audio file missing on this computer")

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: Qt.rgba(0, 0, 0, 0.62)
        border.width: 2
        border.color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.85)
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -root.side * 0.07
        spacing: root.side * 0.04
        padding: 8

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "exclamationmark.triangle.fill"
            size: root.side * 0.3
            color: "white"
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("File missing")
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(root.side * 0.085, 13)
            font.weight: Font.Bold
            color: "white"
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Not where rekordbox expects it")
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(root.side * 0.05, 10)
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.75)
        }
    }
}
