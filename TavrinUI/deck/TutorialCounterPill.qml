import QtQuick
import TavrinUI

// The demo's Change List counter: "Review (1)" on the Mac, "1 pending" on
// touch, highlighted once it counts something.
Rectangle {
    id: pill

    required property int count
    required property int platform
    required property bool highlighted
    required property bool grows
    required property bool allowsMotion

    readonly property bool touch: platform !== DeckTutorial.Mac
    readonly property color touchBlue: Qt.rgba(0, 0.4, 0.86, 1)

    implicitWidth: label.implicitWidth + 2 * Theme.tutorialPillPadding
    implicitHeight: Theme.tutorialPillHeight
    radius: height / 2
    antialiasing: true
    color: touch ? (highlighted ? touchBlue : Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.08))
                 : Theme.windowBackground
    border.width: touch ? 0 : 1.5
    border.color: highlighted ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.7)
                              : Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.12)
    scale: grows && highlighted ? 1.08 : 1

    Behavior on scale {
        enabled: pill.allowsMotion
        SettleAnimation { duration: Theme.tutorialSpring }
    }

    MonospacedDigitsText {
        id: label
        objectName: "counterLabel"
        anchors.centerIn: parent
        text: DeckTutorialCopy.counterLabel(pill.count, pill.platform)
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: pill.touch ? (pill.highlighted ? "#ffffff" : Theme.secondaryLabel)
                          : (pill.highlighted ? Brand.violet : Theme.primaryLabel)
    }
}
