import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// A BPM range of the user's choice: two steppers and "Apply".
Popup {
    id: popover

    required property FilterBarController controller

    objectName: "bpmPopover"
    padding: Theme.filterPopoverPadding
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    background: PopoverBackground {}

    ColumnLayout {
        spacing: Theme.filterPopoverSpacing

        Text {
            text: FilterBarCopy.bpmRange
            font: Theme.caption
            color: Theme.secondaryLabel
        }
        RowLayout {
            spacing: 8
            SpinBox {
                objectName: "bpmMin"
                from: 60
                to: 200
                stepSize: 1
                editable: false
                value: popover.controller.bpmMin
                onValueModified: popover.controller.bpmMin = value
                contentItem: Text {
                    text: popover.controller.bpmMin
                    width: Theme.filterStepperLabelWidth
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    color: Theme.label
                }
            }
            Text {
                text: FilterBarCopy.rangeTo
                font: Theme.body
                color: Theme.secondaryLabel
            }
            SpinBox {
                objectName: "bpmMax"
                from: 60
                to: 220
                stepSize: 1
                editable: false
                value: popover.controller.bpmMax
                onValueModified: popover.controller.bpmMax = value
                contentItem: Text {
                    text: popover.controller.bpmMax
                    width: Theme.filterStepperLabelWidth
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    color: Theme.label
                }
            }
        }
        Button {
            objectName: "applyBPM"
            Layout.alignment: Qt.AlignRight
            text: AppCopy.apply
            highlighted: true
            palette.dark: Theme.accent
            onClicked: popover.controller.applyBPM()
        }
    }
}
