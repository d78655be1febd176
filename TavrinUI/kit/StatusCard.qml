import QtQuick
import TavrinUI

// Status rows framed on the under-page colour:
//   StatusCard { StatusRow { ... } StatusRow { ... } }
Item {
    id: root
    default property alias content: column.data

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 16
        antialiasing: true
        color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g, Theme.underPageBackground.b, 0.85)
    }
    Column {
        id: column
        width: root.width
        spacing: 0
    }
}
