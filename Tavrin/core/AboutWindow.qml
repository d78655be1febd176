import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// "About Tavrin": the name, the version and the way to the legal notices.
ApplicationWindow {
    id: about
    objectName: "aboutWindow"
    title: "About Tavrin"
    width: 360
    height: 240
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Tavrin"
            font.pixelSize: 26
            font.bold: true
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Version " + tavrinApp.versionText
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            text: "Legal Notices"
            onClicked: tavrinApp.openWindow("acknowledgements")
        }
    }
}
