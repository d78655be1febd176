pragma ComponentBehavior: Bound
import QtQuick
import TavrinUI

// Stand-in for the usage-statistics consent card until the feedback and
// usage-statistics views exist: the question, its three answers with the
// current one marked, and the hint. It records nothing itself.
Rectangle {
    id: root

    // true, false, or undefined while unanswered.
    property var choice: undefined
    property bool showsHint: true
    readonly property bool answered: choice === true || choice === false

    signal choose(bool share)
    signal later()

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 2 * Theme.healthCardPadding
    radius: Theme.panelRadius
    color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g, Theme.underPageBackground.b,
                   Theme.healthCardFillOpacity)
    border.width: 1
    border.color: Theme.separator

    Column {
        id: column
        x: Theme.healthCardPadding
        y: Theme.healthCardPadding
        width: root.width - 2 * Theme.healthCardPadding
        spacing: Theme.spacingS
        Text {
            width: parent.width
            text: "Share Anonymous Usage Stats?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodySemibold
            color: Theme.label
        }
        Row {
            spacing: Theme.spacingS
            KitButton {
                objectName: "consentShareButton"
                text: "Share"
                systemImage: root.choice === true ? "checkmark" : ""
                prominent: root.choice === true
                onClicked: root.choose(true)
            }
            KitButton {
                objectName: "consentDontShareButton"
                text: "Don’t Share"
                systemImage: root.choice === false ? "checkmark" : ""
                prominent: root.choice === false
                onClicked: root.choose(false)
            }
            KitButton {
                objectName: "consentLaterButton"
                text: "Decide Later"
                onClicked: root.later()
            }
        }
        Text {
            visible: root.showsHint
            width: parent.width
            text: root.answered ? "You can change this anytime in Settings."
                                : "Choose “Share” or “Don’t Share”, or decide later."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption
            color: Theme.secondaryLabel
        }
    }
}
