pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The live filter as chips under the search row, centred in rows that wrap:
// the AND/OR picker from two chips on, one chip per criterion, then Reset.
// The flow sizes every item to its implicit size.
ChipFlow {
    id: row

    required property FilterBarController controller

    spacing: Theme.filterBarSpacing
    centered: true
    height: implicitHeight

    // AND/OR, segmented.
    Rectangle {
        objectName: "combinatorPicker"
        visible: row.controller.chipCount >= 2
        implicitWidth: segments.implicitWidth + 4
        implicitHeight: Theme.filterChipHeight
        radius: 7
        color: Theme.fill
        ToolTip.visible: pickerHover.hovered
        ToolTip.delay: Theme.tooltipDelay
        ToolTip.text: FilterBarCopy.matchHelp
        HoverHandler { id: pickerHover }
        Accessible.name: FilterBarCopy.match

        Row {
            id: segments
            anchors.centerIn: parent
            spacing: 0
            Repeater {
                model: [FilterBarCopy.matchAll, FilterBarCopy.matchAny]
                delegate: AbstractButton {
                    id: segment
                    required property string modelData
                    required property int index
                    objectName: "combinator_" + index
                    checkable: true
                    checked: row.controller.combinatorIndex === index
                    width: Math.max(44, segmentLabel.implicitWidth + 20)
                    height: Theme.filterChipHeight - 4
                    onClicked: row.controller.combinatorIndex = index
                    Accessible.name: modelData
                    background: Rectangle {
                        radius: 5
                        color: segment.checked ? Theme.controlBackground : "transparent"
                    }
                    contentItem: Text {
                        id: segmentLabel
                        text: segment.modelData
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: Theme.callout
                        color: Theme.label
                    }
                }
            }
        }
    }

    Repeater {
        model: row.controller.chips
        delegate: Rectangle {
            id: chip
            required property var modelData
            objectName: "chip_" + modelData.id
            implicitWidth: chipContent.implicitWidth + 20
            implicitHeight: Math.max(Theme.filterChipHeight, chipContent.implicitHeight + 10)
            radius: height / 2
            color: Theme.accent

            Row {
                id: chipContent
                anchors.centerIn: parent
                spacing: 5

                Rectangle {
                    objectName: "swatch"
                    visible: chip.modelData.swatch !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.filterChipSwatch
                    height: Theme.filterChipSwatch
                    radius: width / 2
                    color: chip.modelData.swatch !== "" ? chip.modelData.swatch : "transparent"
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.8)
                }
                Icon {
                    visible: chip.modelData.swatch === ""
                    anchors.verticalCenter: parent.verticalCenter
                    name: chip.modelData.symbolName
                    size: Theme.caption2Size
                    color: "white"
                }
                Text {
                    id: chipLabel
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, Theme.filterChipLabelMaxWidth)
                    text: chip.modelData.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.callout
                    color: "white"
                }
                AbstractButton {
                    id: removeButton
                    objectName: "removeChip"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: Theme.captionSize + 2
                    implicitHeight: Theme.captionSize + 2
                    hoverEnabled: true
                    Accessible.name: FilterBarCopy.removeChipName.arg(chip.modelData.label)
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.tooltipDelay
                    ToolTip.text: FilterBarCopy.removeFilter
                    onClicked: row.controller.removeChip(chip.modelData.id)
                    contentItem: Icon {
                        name: "xmark.circle.fill"
                        size: Theme.captionSize
                        color: Qt.rgba(1, 1, 1, 0.7)
                    }
                    background: Item {}
                }
            }
        }
    }

    AbstractButton {
        objectName: "resetFilters"
        implicitHeight: Theme.filterChipHeight
        implicitWidth: resetLabel.implicitWidth + 8
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: Theme.tooltipDelay
        ToolTip.text: FilterBarCopy.removeAllFilters
        onClicked: row.controller.resetFilters()
        contentItem: Text {
            id: resetLabel
            text: AppCopy.reset
            font: Theme.callout
            color: Theme.secondaryLabel
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Item {}
    }
}
