import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// One card of the welcome screen: symbol (or a spinner while busy), title,
// sentence, an optional button and the technical details behind a disclosure.
WelcomeSurface {
    id: cardView
    objectName: "welcomeCard"

    // {tone, systemImage, title, text, actionTitle, details}; "" means none.
    required property var card
    property bool isDefaultAction: false
    // Whether the host gives the button something to do.
    property bool hasAction: false
    property bool detailsExpanded: false
    signal actionTriggered()

    readonly property string tone: card.tone || ""
    readonly property string title: card.title || ""
    readonly property string text: card.text || ""
    readonly property string systemImage: card.systemImage || ""
    readonly property bool busy: tone === "busy"
    readonly property color toneColor: tone === "error" ? Theme.red : Theme.orange
    readonly property string actionTitle: card.actionTitle || ""
    readonly property string details: card.details || ""
    readonly property bool showsButton: hasAction && actionTitle !== ""

    tint: busy ? "transparent" : toneColor
    implicitHeight: content.implicitHeight + 28
    Accessible.role: Accessible.Grouping
    onCardChanged: detailsExpanded = false

    ColumnLayout {
        id: content
        x: 14
        y: 14
        width: cardView.width - 28
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingM
            Item {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 24
                implicitHeight: 22
                SmallSpinner {
                    anchors.centerIn: parent
                    visible: cardView.busy
                    running: visible
                }
                Icon {
                    anchors.centerIn: parent
                    visible: !cardView.busy
                    name: cardView.systemImage
                    color: cardView.toneColor
                    size: 18
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Accessible.role: Accessible.StaticText
                Accessible.name: cardView.title + ". " + cardView.text
                Text {
                    objectName: "cardTitle"
                    Layout.fillWidth: true
                    text: cardView.title
                    textFormat: Text.PlainText
                    font: Theme.bodySemibold
                    color: Theme.label
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "cardText"
                    Layout.fillWidth: true
                    text: cardView.text
                    textFormat: Text.PlainText
                    font: Theme.callout
                    color: Theme.secondaryLabel
                    wrapMode: Text.Wrap
                }
            }
            GlassButton {
                id: cardButton
                objectName: "cardButton"
                Layout.alignment: Qt.AlignVCenter
                visible: cardView.showsButton
                large: true
                text: cardView.actionTitle
                onClicked: cardView.actionTriggered()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 36
            visible: cardView.details !== ""
            spacing: 0
            DisclosureHeader {
                objectName: "detailsDisclosure"
                title: AppCopy.details
                expanded: cardView.detailsExpanded
                onToggled: cardView.detailsExpanded = !cardView.detailsExpanded
            }
            Flickable {
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: cardView.detailsExpanded
                implicitHeight: Math.min(detailsText.implicitHeight, 140)
                contentHeight: detailsText.implicitHeight
                clip: true
                ScrollBar.vertical: ScrollBar {}
                TextEdit {
                    id: detailsText
                    objectName: "detailsText"
                    width: parent.width
                    text: cardView.details
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondaryLabel
                }
            }
        }
    }

    // Return presses the card's button only when it is the screen's default.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: cardView.isDefaultAction && cardView.showsButton && cardView.visible
        onActivated: cardView.actionTriggered()
    }
}
