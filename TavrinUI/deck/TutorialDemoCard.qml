pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects as GE
import TavrinUI

// The tutorial's miniature track card: cover, title, artist, five stars and
// two tag chips, lit as the demo's pose says.
Rectangle {
    id: card

    required property string title
    required property string artist
    required property string artworkSource
    required property int stars
    required property bool chipOn
    required property bool allowsMotion

    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software
    readonly property color ink: Theme.primaryLabel

    width: Theme.tutorialMiniCardWidth
    implicitHeight: column.implicitHeight + 24
    radius: Theme.tutorialMiniCardRadius
    antialiasing: true
    color: Theme.windowBackground
    border.width: 1
    border.color: Qt.rgba(ink.r, ink.g, ink.b, 0.08)

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 24
        spacing: 6

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.tutorialMiniCoverSize
            height: Theme.tutorialMiniCoverSize + 2

            Rectangle {
                id: coverMask
                width: Theme.tutorialMiniCoverSize
                height: Theme.tutorialMiniCoverSize
                radius: Theme.tutorialMiniCoverRadius
                visible: false
            }
            Item {
                id: cover
                width: Theme.tutorialMiniCoverSize
                height: Theme.tutorialMiniCoverSize
                layer.enabled: card.effects
                layer.effect: GE.OpacityMask {
                    maskSource: coverMask
                }

                BrandGradient {
                    objectName: "demoCoverPlaceholder"
                    anchors.fill: parent
                    radius: Theme.tutorialMiniCoverRadius
                    visible: art.status !== Image.Ready
                    Icon {
                        anchors.centerIn: parent
                        name: "music.note"
                        size: 28
                        color: Qt.rgba(1, 1, 1, 0.9)
                    }
                }
                Image {
                    id: art
                    objectName: "demoCover"
                    anchors.fill: parent
                    source: card.artworkSource
                    sourceSize: Qt.size(2 * Theme.tutorialMiniCoverSize, 2 * Theme.tutorialMiniCoverSize) // qmllint disable
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: status === Image.Ready
                }
            }
        }
        Text {
            objectName: "demoTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.primaryLabel
        }
        Text {
            objectName: "demoArtist"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.artist
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.secondaryLabel
        }
        Row {
            objectName: "demoStars"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2
            Repeater {
                model: 5
                Icon {
                    id: starIcon
                    required property int index
                    readonly property bool filled: starIcon.index < card.stars
                    name: starIcon.filled ? "star.fill" : "star"
                    size: 9
                    color: starIcon.filled ? Theme.yellow : Theme.tertiaryLabel
                }
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            Repeater {
                model: ["Peak", "Vocal"]
                Rectangle {
                    id: chip
                    required property string modelData
                    required property int index
                    readonly property bool on: chip.index === 0 && card.chipOn
                    objectName: "demoChip_" + chip.modelData
                    implicitWidth: chipText.implicitWidth + 16
                    implicitHeight: chipText.implicitHeight + 6
                    radius: height / 2
                    antialiasing: true
                    color: chip.on ? Brand.violet : Qt.rgba(card.ink.r, card.ink.g, card.ink.b, 0.08)
                    scale: chip.on ? 1.08 : 1
                    Behavior on scale {
                        enabled: card.allowsMotion
                        SettleAnimation { duration: Theme.tutorialSpring }
                    }
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: chip.on ? "#ffffff" : Theme.secondaryLabel
                    }
                }
            }
        }
    }
}
