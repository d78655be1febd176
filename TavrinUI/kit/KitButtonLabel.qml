import QtQuick
import TavrinUI

// The label of the kit's buttons: the symbol (when named), 8 px, the title;
// centred in whatever width the button gives it.
Item {
    id: root
    property string text
    property string systemImage
    property color color
    property font font

    // From the title's own width: the row's width follows the label's, which
    // follows the button's, so taking it from the row would shrink to nothing.
    implicitWidth: (icon.visible ? icon.implicitWidth + Theme.buttonLabelSpacing : 0) + title.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width)
        spacing: Theme.buttonLabelSpacing
        Icon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            visible: root.systemImage !== ""
            name: root.systemImage
            size: Math.round(root.font.pixelSize * 1.1)
            color: root.color
        }
        Text {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - (icon.visible ? icon.width + row.spacing : 0))
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: root.color
            elide: Text.ElideRight
        }
    }
}
