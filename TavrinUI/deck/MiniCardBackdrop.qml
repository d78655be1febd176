import QtQuick
import TavrinUI

// The blank card behind the tutorial's demo card: a cover square and two
// text bars on the under-page background.
Rectangle {
    id: backdrop
    readonly property color ink: Theme.primaryLabel

    width: Theme.tutorialMiniCardWidth
    height: 184
    radius: Theme.tutorialMiniCardRadius
    antialiasing: true
    color: Theme.underPageBackground
    border.width: 1
    border.color: Qt.rgba(ink.r, ink.g, ink.b, 0.06)

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 12
        spacing: 8
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.tutorialMiniCoverSize
            height: Theme.tutorialMiniCoverSize
            radius: Theme.tutorialMiniCoverRadius
            color: Qt.rgba(backdrop.ink.r, backdrop.ink.g, backdrop.ink.b, 0.08)
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 90
            height: 8
            radius: 4
            color: Qt.rgba(backdrop.ink.r, backdrop.ink.g, backdrop.ink.b, 0.08)
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60
            height: 6
            radius: 3
            color: Qt.rgba(backdrop.ink.r, backdrop.ink.g, backdrop.ink.b, 0.06)
        }
    }
}
