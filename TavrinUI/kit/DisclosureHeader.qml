import QtQuick
import TavrinUI

// The clickable title of a disclosure group: a chevron that turns down when open.
Item {
    id: root
    property string title
    property bool expanded
    signal toggled()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: title
    activeFocusOnTab: true
    Keys.onSpacePressed: root.toggled()

    Row {
        id: row
        spacing: Theme.spacingXS
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: 10
            color: Theme.secondaryLabel
            rotation: root.expanded ? 90 : 0
            Behavior on rotation { NumberAnimation { duration: Theme.durationFast } }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.secondaryLabel
        }
    }
    MouseArea {
        anchors.fill: parent
        // This qmllint lacks the cursor names.
        cursorShape: Qt.PointingHandCursor // qmllint disable
        onClicked: root.toggled()
    }
}
