import QtQuick
import QtQuick.Controls
import TavrinUI

// The action button of the kit, in the plain or the prominent look. Use the
// named forms: GlassButton (plain), GlassProminentButton (the default action),
// GlassPrimaryButton / GlassSecondaryButton (full width, large).
//
//   GlassProminentButton { text: "Apply"; onClicked: ... }
//   GlassButton { text: "Cancel"; systemImage: "xmark" }
//
// Theme.usesGlass picks the glass branch (newer macOS) or the bordered one;
// both share the rounded-rectangle shape (ButtonShape, radius 8).
Button {
    id: control

    property bool prominent: false
    property string systemImage: ""
    property color tint: Theme.accent
    property bool large: false
    property int fontWeight: Font.Normal
    property real extraVerticalPadding: 0

    readonly property color labelColor: prominent ? "#ffffff" : Theme.label

    implicitHeight: Math.max((large ? Theme.controlHeightLarge : Theme.controlHeight) + 2 * extraVerticalPadding,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: Theme.buttonPaddingH
    rightPadding: Theme.buttonPaddingH
    topPadding: 3 + extraVerticalPadding
    bottomPadding: 3 + extraVerticalPadding
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    font.weight: fontWeight
    opacity: enabled ? 1 : 0.45
    hoverEnabled: true
    // Reached by Tab; a click leaves the keys where they were.
    focusPolicy: Qt.TabFocus // qmllint disable

    contentItem: KitButtonLabel {
        text: control.text
        systemImage: control.systemImage
        color: control.labelColor
        font: control.font
    }

    background: Rectangle {
        implicitWidth: 64
        radius: Theme.buttonRadius
        antialiasing: true
        color: control.prominent ? control.prominentFill : control.plainFill
        border.width: 1
        border.color: Theme.usesGlass ? Qt.rgba(1, 1, 1, Theme.dark ? 0.16 : 0.5)
                                      : (control.prominent ? Qt.rgba(0, 0, 0, 0.08)
                                                           : (Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.12)))

        Rectangle {
            // Keyboard focus ring.
            anchors.fill: parent
            anchors.margins: -3
            radius: Theme.buttonRadius + 3
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(control.tint.r, control.tint.g, control.tint.b, 0.55)
            visible: control.visualFocus
        }
    }

    readonly property color prominentBase: Theme.usesGlass ? Qt.rgba(tint.r, tint.g, tint.b, 0.85) : tint
    readonly property color prominentFill: down ? Qt.darker(prominentBase, 1.18)
                                                : hovered ? Qt.lighter(prominentBase, 1.08) : prominentBase
    readonly property color plainFill: Theme.usesGlass ? (down ? Theme.regularMaterial : Theme.thinMaterial)
        : Theme.dark ? Qt.rgba(1, 1, 1, down ? 0.24 : (hovered ? 0.19 : 0.15))
        : down ? "#e0e0e0" : (hovered ? "#f7f7f7" : "#ffffff")
}
