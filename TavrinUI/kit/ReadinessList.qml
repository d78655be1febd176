import QtQuick
import TavrinUI

// Readiness rows grouped on a faint rounded card:
//   ReadinessList { ReadinessRow { ... } ReadinessRow { ... } }
Item {
    id: root
    default property alias content: column.data

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 14
        antialiasing: true
        color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                       Theme.quaternaryLabel.a * 0.35)
        border.width: 1
        border.color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                              Theme.quaternaryLabel.a * 0.6)
    }
    Column {
        id: column
        width: root.width
        spacing: 0
    }
}
