import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// While rekordbox is written (or the last apply undone) the deck pauses
// under this card.
LockLayer {
    id: overlay
    required property SwipeDeckController controller
    readonly property string title: overlay.controller.applyLockTitle
    readonly property string step: overlay.controller.applyLockStep

    Accessible.role: Accessible.Dialog
    Accessible.name: title

    LockCard {
        anchors.centerIn: parent
        spacing: 14

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: overlay.visible
            implicitWidth: 36
            implicitHeight: 36
        }
        Label {
            objectName: "applyLockTitle"
            width: parent.width
            text: overlay.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.title3Size
            font.weight: Font.DemiBold
            color: Theme.label
        }
        Label {
            objectName: "applyLockStep"
            width: parent.width
            visible: overlay.step.length > 0
            text: overlay.step
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.calloutSize
            color: Theme.secondaryLabel
        }
        Label {
            width: parent.width
            text: DeckCopy.applyLockDetail
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionSize
            color: Theme.tertiaryLabel
        }
    }
}
