import QtQuick
import QtQuick.Controls
import TavrinUI

// While a phone or tablet holds the deck: which device works, the track it
// shows, how many changes wait, and "Continue Here".
LockCard {
    id: panel

    required property string deviceKind
    required property bool hasTrack
    required property string trackTitle
    required property string trackArtist
    required property string coverSource
    required property int changeCount
    signal takeOver()

    spacing: 16

    Row {
        spacing: 10
        Icon {
            id: device
            anchors.verticalCenter: parent.verticalCenter
            name: panel.deviceKind === "iPad" ? "ipad.landscape.badge.play" : "iphone.radiowaves.left.and.right"
            size: 26
            color: Theme.accent
            SequentialAnimation on opacity {
                running: device.Motion.running
                loops: Animation.Infinite
                NumberAnimation { to: 0.45; duration: 700; easing.type: Easing.InOutSine }
                NumberAnimation { to: 1; duration: 700; easing.type: Easing.InOutSine }
                onRunningChanged: if (!running) device.opacity = 1
            }
        }
        Label {
            objectName: "presenceTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: panel.width - 56 - device.width - 10
            text: DeckCopy.deviceWorking.arg(panel.deviceKind)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: Theme.title3Size
            font.weight: Font.DemiBold
            color: Theme.label
        }
    }

    Rectangle {
        objectName: "presenceTrack"
        visible: panel.hasTrack
        width: parent.width
        height: 84
        radius: 10
        color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                       Theme.quaternaryLabel.a * 0.4 + 0.03)

        Item {
            id: tile
            x: 10
            y: 10
            width: 64
            height: 64
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Theme.quaternaryLabel
                visible: tileImage.status !== Image.Ready
                Icon { anchors.centerIn: parent; name: "music.note"; size: 20; color: Theme.secondaryLabel }
            }
            Image {
                id: tileImage
                anchors.fill: parent
                source: panel.coverSource
                sourceSize.width: 128
                sourceSize.height: 128
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: tileImage.status === Image.Ready
            }
        }
        Column {
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Label {
                width: parent.width
                text: panel.trackTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                color: Theme.label
            }
            Label {
                width: parent.width
                text: panel.trackArtist
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subheadlineSize
                color: Theme.secondaryLabel
            }
        }
    }

    Row {
        spacing: 6
        Icon { anchors.verticalCenter: parent.verticalCenter; name: "tray.and.arrow.down"; size: 13; color: Theme.secondaryLabel }
        Label {
            objectName: "presenceCount"
            anchors.verticalCenter: parent.verticalCenter
            text: DeckCopy.changesShowUpLive.arg(String(panel.changeCount))
            font.family: Theme.fontFamily
            font.pixelSize: Theme.calloutSize
            color: Theme.secondaryLabel
        }
    }

    GlassProminentButton {
        objectName: "continueHere"
        width: parent.width
        large: true
        text: DeckCopy.continueHere
        onClicked: panel.takeOver()
    }
}
