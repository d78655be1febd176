import QtQuick
import QtQuick.Layouts
import TavrinUI

// One numbered step of "What Happens Next": a list row (`vertical`) or a
// column of its own when the steps stand side by side.
Item {
    id: step

    required property int number
    required property string title
    required property string text
    property bool vertical: false
    property bool large: false

    readonly property real badgeSize: large ? 30 : 26

    implicitWidth: vertical ? listRow.implicitWidth + 12 : columnForm.implicitWidth + 16
    implicitHeight: vertical ? listRow.implicitHeight : columnForm.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: MainWindowCopy.stepName.arg(number).arg(title).arg(text)

    component Badge: Item {
        id: badge
        property real size: 26
        property int number: 1
        implicitWidth: size
        implicitHeight: size
        BrandGradient {
            anchors.fill: parent
            radius: badge.size / 2
        }
        Text {
            anchors.centerIn: parent
            text: badge.number
            font.family: Theme.fontFamily
            font.pixelSize: Theme.calloutSize
            font.weight: Font.Bold
            color: "white"
        }
    }

    RowLayout {
        id: listRow
        visible: step.vertical
        x: 6
        width: step.width - 12
        spacing: Theme.spacingM
        Badge { Layout.alignment: Qt.AlignTop; size: step.badgeSize; number: step.number }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: Math.max(0, (step.badgeSize - Theme.bodySize * 1.25) / 2)
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: step.title
                textFormat: Text.PlainText
                font: Theme.bodySemibold
                color: Theme.label
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: step.text
                textFormat: Text.PlainText
                font: Theme.callout
                color: Theme.secondaryLabel
                wrapMode: Text.Wrap
            }
        }
    }

    ColumnLayout {
        id: columnForm
        visible: !step.vertical
        x: 8
        width: step.width - 16
        spacing: Theme.spacingS
        Badge { Layout.alignment: Qt.AlignHCenter; size: step.badgeSize; number: step.number }
        Text {
            Layout.fillWidth: true
            text: step.title
            textFormat: Text.PlainText
            font: step.large ? Theme.title3Semibold : Theme.bodySemibold
            color: Theme.label
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            id: stepText
            Layout.fillWidth: true
            text: step.text
            textFormat: Text.PlainText
            font: step.large ? Theme.body : Theme.callout
            color: Theme.secondaryLabel
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            clip: true
            // Always two lines tall, so side-by-side steps end on one level.
            Layout.minimumHeight: 2 * fontMetrics.lineSpacing
            FontMetrics { id: fontMetrics; font: stepText.font }
        }
    }
}
