import QtQuick
import QtQuick.Templates as T
import TavrinUI

// A check box of the kit: a small rounded square, filled with the accent and a
// check mark when on, the title beside it in the body font.
T.CheckBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 2
    spacing: Theme.spacingS
    font: Theme.body
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    opacity: enabled ? 1 : 0.45

    indicator: Rectangle {
        readonly property bool on: control.checkState !== Qt.Unchecked
        implicitWidth: 14
        implicitHeight: 14
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 4
        color: on ? Theme.accent : Theme.controlBackground
        border.width: on ? 0 : 1
        border.color: control.hovered ? Theme.secondaryLabel : Theme.tertiaryLabel

        Icon {
            anchors.centerIn: parent
            size: 11
            color: "white"
            name: control.checkState === Qt.PartiallyChecked ? "minus" : "checkmark"
            visible: parent.on
        }
    }

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.label
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
