import QtQuick

// A NumberAnimation on the ease-in-out curve, the kit's curve for fades and
// state changes: Behavior on opacity { EaseInOutAnimation { duration: ... } }
NumberAnimation {
    // This qmllint does not know the easing curve type.
    easing.type: Easing.InOutQuad // qmllint disable
}
