import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 640
    height: 400
    visible: true
    title: "Minimal window"

    Label {
        anchors.centerIn: parent
        text: "A bare window"
    }
}
