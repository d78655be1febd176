import QtQuick

// A critically damped spring as a NumberAnimation: ease-out over its settle
// time, no overshoot. Behavior on scale { SettleAnimation { duration: Theme.tutorialSpring } }
NumberAnimation {
    // This qmllint does not know the easing curve type.
    easing.type: Easing.OutCubic // qmllint disable
}
