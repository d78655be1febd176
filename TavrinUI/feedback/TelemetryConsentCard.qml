pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import TavrinUI

// Asks for consent to the usage statistics: the question, what is sent, the
// choices (the current one marked) and an optional hint. Holds no state: it
// shows the `choice` it is given and reports what the user picked.
//   TelemetryConsentCard { choice: undefined; offersLater: true; onChoose: share => … }
Item {
    id: root
    objectName: "telemetryConsentCard"

    // true shared, false declined, undefined undecided.
    property var choice: undefined
    // Whether "Decide Later" is offered (only while undecided).
    property bool offersLater: false
    property bool showsHint: false
    readonly property bool answered: choice === true || choice === false

    signal choose(bool share)
    signal later()

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 28

    Rectangle {
        anchors.fill: parent
        radius: 12
        antialiasing: true
        color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                       Theme.quaternaryLabel.a * 0.35)
        border.width: 1
        border.color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                              Theme.quaternaryLabel.a * 0.6)
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            // A narrow card wraps the title; the symbol keeps its place beside it.
            GradientSymbol {
                objectName: "consentSymbol"
                Layout.alignment: Qt.AlignTop
                Layout.minimumWidth: size
                Layout.minimumHeight: size
                name: "chart.bar.xaxis"
                size: 16
            }
            Text {
                objectName: "consentTitle"
                Layout.fillWidth: true
                text: TelemetryCopy.promptTitle
                textFormat: Text.PlainText
                font: Theme.headline
                color: Theme.label
                wrapMode: Text.Wrap
            }
        }
        Text {
            Layout.fillWidth: true
            text: TelemetryCopy.promptBody
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
        }

        // A row while it fits, else a column of full-width buttons.
        GridLayout {
            id: buttons
            objectName: "consentButtons"
            readonly property real rowWidth: Math.max(130, shareButton.implicitWidth)
                                             + Math.max(130, dontShareButton.implicitWidth) + columnSpacing
                                             + (laterButton.visible ? Math.max(130, laterButton.implicitWidth) + columnSpacing : 0)
            readonly property bool stacked: rowWidth > column.width
            Layout.fillWidth: stacked
            columns: stacked ? 1 : 3
            columnSpacing: 10
            rowSpacing: 8

            GlassButton {
                id: shareButton
                objectName: "consentShareButton"
                readonly property bool selected: root.choice === true
                Layout.fillWidth: buttons.stacked
                Layout.minimumWidth: 130
                text: TelemetryCopy.share
                systemImage: selected ? "checkmark" : ""
                prominent: selected
                tint: Brand.violet
                Accessible.selected: selected
                onClicked: root.choose(true)
            }
            GlassButton {
                id: dontShareButton
                objectName: "consentDontShareButton"
                readonly property bool selected: root.choice === false
                Layout.fillWidth: buttons.stacked
                Layout.minimumWidth: 130
                text: TelemetryCopy.dontShare
                systemImage: selected ? "checkmark" : ""
                prominent: selected
                tint: Brand.violet
                Accessible.selected: selected
                onClicked: root.choose(false)
            }
            GlassButton {
                id: laterButton
                objectName: "consentLaterButton"
                visible: root.offersLater && !root.answered
                Layout.fillWidth: buttons.stacked
                Layout.minimumWidth: 130
                text: TelemetryCopy.decideLater
                onClicked: root.later()
            }
        }

        Text {
            objectName: "consentHint"
            visible: root.showsHint
            Layout.fillWidth: true
            text: root.answered ? TelemetryCopy.changeAnytime : TelemetryCopy.chooseHint
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
        }
    }
}
