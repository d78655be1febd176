pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import TavrinUI

// The cover of a track card's header: 56 square, rounded 8, a faint inside
// border, and a music note while there is no cover. The image comes from the
// reviewartwork provider under the track's load key, so a changed artwork path
// loads again and a result for an older key never shows.
Item {
    id: root

    // Empty when the group's track is not in the library.
    property string trackID
    property string artworkPath
    readonly property string loadKey: trackID === "" ? "" : trackID + "|" + artworkPath
    readonly property bool showsArtwork: image.status === Image.Ready && image.implicitWidth > 0

    implicitWidth: ReviewCardStyle.tileSize
    implicitHeight: ReviewCardStyle.tileSize

    Rectangle {
        id: shape
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                       Theme.quaternaryLabel.a * 0.6)
        clip: true

        Icon {
            anchors.centerIn: parent
            visible: !root.showsArtwork
            name: "music.note"
            size: 20
            color: Theme.secondaryLabel
        }
    }
    Image {
        id: image
        objectName: "artworkImage"
        anchors.fill: parent
        source: root.loadKey === "" ? "" : "image://reviewartwork/" + encodeURIComponent(root.loadKey)
        sourceSize.width: ReviewCardStyle.tileSize * Screen.devicePixelRatio
        sourceSize.height: ReviewCardStyle.tileSize * Screen.devicePixelRatio
        asynchronous: true
        cache: false
        fillMode: Image.PreserveAspectCrop
        visible: root.showsArtwork
        // Rounded corners clip the cover.
        layer.enabled: root.showsArtwork
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: image.width
                height: image.height
                radius: 8
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }
}
