pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The card's seek section: the waveform with its cues, or a plain bar; the
// times; the playback error.
ColumnLayout {
    id: seekSection

    required property TrackCardModel cardModel

    spacing: 3

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 56

        WaveformSeekBar {
            id: seekBar
            objectName: "waveformSeekBar"
            anchors.fill: parent
            visible: seekSection.cardModel.hasWaveform
            waveform: seekSection.cardModel.waveform
            cues: seekSection.cardModel.cues
            duration: seekSection.cardModel.duration
            progressFraction: seekSection.cardModel.playedFraction
            seekStepSeconds: seekSection.cardModel.seekStepSeconds
            accentColor: Theme.accent
            onSeekFraction: (fraction) => seekSection.cardModel.seekToFraction(fraction)
            onJumpToCueRequested: (index, inSeconds) => seekSection.cardModel.jumpToCue(inSeconds)
            Accessible.role: Accessible.Slider
            Accessible.name: DeckCopy.playbackPosition
            Accessible.description: accessibleValue
            Accessible.onIncreaseAction: seekSection.cardModel.seekToFraction(steppedFraction(1))
            Accessible.onDecreaseAction: seekSection.cardModel.seekToFraction(steppedFraction(-1))

            // The marks, drawn by one item; each mark keeps only its head's area
            // for the click, the tooltip and accessibility.
            CueMarks {
                id: marks
                x: -marks.overhang
                width: parent.width + 2 * marks.overhang
                height: parent.height
                markers: seekBar.markers
                fontFamily: Theme.fontFamily
            }
            Repeater {
                model: seekBar.markers
                delegate: Item {
                    id: marker
                    required property var modelData
                    readonly property bool isHot: modelData.letter !== ""
                    objectName: "cueMarker_" + modelData.index
                    x: modelData.x - 7
                    width: 14
                    height: 56
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.tooltip

                    // Only the head takes the click; the rest of the strip seeks.
                    MouseArea {
                        objectName: "cueMarkerHead"
                        x: marker.isHot ? 1 : 2
                        y: marker.modelData.level * 13
                        width: marker.isHot ? 12 : 10
                        height: marker.isHot ? 12 : 14
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        ToolTip.visible: containsMouse
                        ToolTip.delay: Theme.tooltipDelay
                        ToolTip.text: marker.modelData.tooltip
                        onClicked: seekBar.jumpToCue(marker.modelData.index)
                    }
                }
            }
        }

        // Without a waveform: a plain bar in the same row.
        Item {
            id: fallbackBar
            objectName: "fallbackSeekBar"
            visible: !seekSection.cardModel.hasWaveform
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: 8
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Theme.quaternaryLabel
            }
            Rectangle {
                height: parent.height
                width: Math.max(0, parent.width * seekSection.cardModel.playedFraction)
                radius: height / 2
                color: Theme.accent
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPressed: (mouse) => seekSection.cardModel.seekToFraction(mouse.x / width)
                onPositionChanged: (mouse) => { if (pressed) seekSection.cardModel.seekToFraction(mouse.x / width) }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Label {
            objectName: "elapsedTime"
            text: seekSection.cardModel.elapsedText
            font.family: Theme.digitsFamily
            font.pixelSize: Theme.caption2Size
            color: Theme.tertiaryLabel
        }
        Item { Layout.fillWidth: true }
        Label {
            objectName: "durationTime"
            text: seekSection.cardModel.durationText
            font.family: Theme.digitsFamily
            font.pixelSize: Theme.caption2Size
            color: Theme.tertiaryLabel
        }
    }

    RowLayout {
        visible: seekSection.cardModel.playbackError !== ""
        spacing: 4
        Icon { name: "exclamationmark.triangle.fill"; size: 10; color: Theme.red }
        Label {
            Layout.fillWidth: true
            text: seekSection.cardModel.playbackError
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption2Size
            color: Theme.red
            ToolTip.visible: errorHover.hovered
            ToolTip.text: text
            HoverHandler { id: errorHover }
        }
    }
}
