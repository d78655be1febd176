import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// One short notice at the bottom of the deck. A click anywhere on it, the 24
// points below included, dismisses it; the deck's timer does once it has been
// on screen for 7 s, longer for a longer text.
Item {
    id: banner

    required property SwipeDeckController controller
    readonly property string noticeText: banner.controller.noticeText
    function dismiss() { banner.controller.dismissNotice(banner.controller.noticeID) }

    implicitWidth: Math.min(Theme.noticeMaxWidth, box.implicitWidth)
    implicitHeight: box.height + 24
    Accessible.role: Accessible.StaticText
    Accessible.name: noticeText

    // The shadow under the box.
    Rectangle {
        x: box.x
        y: box.y + 6
        width: box.width
        height: box.height
        radius: box.radius
        color: Qt.rgba(0, 0, 0, 0.25)
    }
    Rectangle {
        id: box
        width: banner.width
        height: row.implicitHeight + 22
        radius: Theme.noticeRadius
        color: Qt.rgba(Theme.regularMaterial.r, Theme.regularMaterial.g, Theme.regularMaterial.b, 0.97)
        border.color: Qt.rgba(Theme.orange.r, Theme.orange.g, Theme.orange.b, 0.35)
        border.width: 1

        Row {
            id: row
            x: 16
            y: 11
            width: parent.width - 32
            spacing: 10
            Icon {
                id: symbol
                name: "exclamationmark.triangle.fill"
                size: 15
                color: Theme.orange
            }
            Label {
                objectName: "noticeText"
                width: row.width - symbol.width - row.spacing
                text: banner.noticeText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.calloutSize
                color: Theme.label
            }
        }
    }

    MouseArea {
        objectName: "noticeHitArea"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: banner.dismiss()
        ToolTip.visible: containsMouse
        ToolTip.delay: 600
        ToolTip.text: DeckCopy.clickToDismiss
    }
}
