import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// A labelled switch row; `toggled` carries the new value.
RowLayout {
    id: root
    property string text: ""
    property bool checked: false
    signal toggled(bool on)

    Layout.fillWidth: true
    Text {
        Layout.fillWidth: true
        text: root.text
        textFormat: Text.PlainText
        font: Theme.body
        color: root.enabled ? Theme.label : Theme.secondaryLabel
        elide: Text.ElideRight
    }
    KitSwitch {
        objectName: root.objectName + "Switch"
        checked: root.checked
        onToggled: root.toggled(checked)
    }
}
