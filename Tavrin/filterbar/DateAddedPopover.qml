pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// A Date Added limit: Before or After a day picked on a month calendar.
// ("qmllint disable" marks lines with the calendar locale type this qmllint lacks.)
Popup {
    id: popover

    required property FilterBarController controller
    // The month on show (month 0 to 11, as the calendar counts).
    property int shownYear: controller.draftYear
    property int shownMonth: controller.draftMonth - 1

    objectName: "datePopover"
    padding: Theme.filterPopoverPadding
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    background: PopoverBackground {}
    onAboutToShow: {
        shownYear = controller.draftYear
        shownMonth = controller.draftMonth - 1
    }

    ColumnLayout {
        spacing: Theme.filterPopoverSpacing

        Text {
            text: FilterBarCopy.dateAdded
            font: Theme.caption
            color: Theme.secondaryLabel
        }

        // Before | After.
        Row {
            objectName: "dateModeRow"
            Accessible.name: FilterBarCopy.direction
            ButtonGroup { id: modeGroup }
            Repeater {
                model: [FilterBarCopy.before, FilterBarCopy.after]
                delegate: Button {
                    required property string modelData
                    required property int index
                    objectName: "dateMode_" + index
                    text: modelData
                    checkable: true
                    checked: popover.controller.dateMode === index
                    ButtonGroup.group: modeGroup
                    width: Theme.filterDatePickerWidth / 2
                    onClicked: popover.controller.dateMode = index
                }
            }
        }

        // Month navigation.
        RowLayout {
            Layout.preferredWidth: Theme.filterDatePickerWidth
            Text {
                objectName: "monthTitle"
                Layout.fillWidth: true
                text: new Date(popover.shownYear, popover.shownMonth, 1).toLocaleDateString(Qt.locale("en_US"), "MMMM yyyy")
                font: Theme.bodySemibold
                color: Theme.label
            }
            ToolButton {
                objectName: "previousMonth"
                Accessible.name: FilterBarCopy.previousMonth
                icon.source: ""
                contentItem: Icon { name: "chevron.left"; size: Theme.calloutSize; color: Theme.accent }
                onClicked: {
                    const d = new Date(popover.shownYear, popover.shownMonth - 1, 1)
                    popover.shownYear = d.getFullYear()
                    popover.shownMonth = d.getMonth()
                }
            }
            ToolButton {
                objectName: "nextMonth"
                Accessible.name: FilterBarCopy.nextMonth
                icon.source: ""
                contentItem: Icon { name: "chevron.right"; size: Theme.calloutSize; color: Theme.accent }
                onClicked: {
                    const d = new Date(popover.shownYear, popover.shownMonth + 1, 1)
                    popover.shownYear = d.getFullYear()
                    popover.shownMonth = d.getMonth()
                }
            }
        }

        DayOfWeekRow {
            Layout.preferredWidth: Theme.filterDatePickerWidth
            locale: grid.locale // qmllint disable
            delegate: Text {
                required property string shortName
                text: shortName
                horizontalAlignment: Text.AlignHCenter
                font: Theme.caption
                color: Theme.secondaryLabel
            }
        }
        MonthGrid {
            id: grid
            objectName: "monthGrid"
            Layout.preferredWidth: Theme.filterDatePickerWidth
            year: popover.shownYear
            month: popover.shownMonth
            locale: Qt.locale("en_US") // qmllint disable
            delegate: Rectangle {
                id: dayCell
                required property int day
                required property int month
                required property int year
                readonly property bool chosen: year === popover.controller.draftYear
                                               && month + 1 === popover.controller.draftMonth
                                               && day === popover.controller.draftDay
                objectName: "day_" + year + "_" + (month + 1) + "_" + day
                implicitWidth: 30
                implicitHeight: 26
                radius: height / 2
                color: chosen ? Theme.accent : "transparent"
                opacity: month === grid.month ? 1 : 0.35
                Text {
                    anchors.centerIn: parent
                    text: dayCell.day
                    font: Theme.callout
                    color: dayCell.chosen ? "white" : Theme.label
                }
                TapHandler {
                    onTapped: popover.controller.setDateDraftDay(dayCell.year, dayCell.month + 1, dayCell.day)
                }
            }
        }

        Button {
            objectName: "applyDate"
            Layout.alignment: Qt.AlignRight
            text: AppCopy.apply
            highlighted: true
            palette.dark: Theme.accent
            onClicked: popover.controller.applyDate()
        }
    }
}
