import QtQuick
import QtQuick.Layouts
import TavrinUI

// One group of a settings form: a heading over rows on a soft panel.
ColumnLayout {
    id: root
    property string title: ""
    default property alias rows: body.data

    Layout.fillWidth: true
    spacing: Theme.spacingXS

    Text {
        visible: root.title !== ""
        text: root.title
        textFormat: Text.PlainText
        font: Theme.headline
        color: Theme.label
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + 2 * Theme.spacingS
        radius: Theme.smallRadius
        color: Theme.secondaryFill
        ColumnLayout {
            id: body
            anchors.fill: parent
            anchors.margins: Theme.spacingS
            spacing: Theme.spacingS
        }
    }
}
