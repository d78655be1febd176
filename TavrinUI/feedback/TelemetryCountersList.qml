pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// Exactly what would be sent: today's counters with their labels and raw
// names, how many finished days wait, and the JSON of today.
ColumnLayout {
    id: root
    objectName: "telemetryCountersList"

    // Whether usage statistics are on.
    property bool statsEnabled: false
    property string day
    // [{id, label, count}] in the order shown.
    property var counters: []
    property int waitingDays: 0
    // Empty when there is nothing to preview.
    property string payloadPreview
    property bool payloadExpanded: false

    readonly property string waitingText: TelemetryCopy.waitingText(waitingDays)

    spacing: 10

    Text {
        text: TelemetryCopy.whatGetsSent
        textFormat: Text.PlainText
        font: Theme.headline
        color: Theme.label
    }
    Text {
        objectName: "statsOffText"
        visible: !root.statsEnabled
        Layout.fillWidth: true
        text: TelemetryCopy.statsOff
        textFormat: Text.PlainText
        font: Theme.callout
        color: Theme.secondaryLabel
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "todayLine"
        visible: root.statsEnabled
        Layout.fillWidth: true
        text: TelemetryCopy.todayLine(root.day)
        textFormat: Text.PlainText
        font: Theme.caption
        color: Theme.secondaryLabel
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "nothingTodayText"
        visible: root.statsEnabled && root.counters.length === 0
        Layout.fillWidth: true
        text: TelemetryCopy.nothingToday
        textFormat: Text.PlainText
        font: Theme.callout
        color: Theme.secondaryLabel
    }
    ColumnLayout {
        objectName: "counterRows"
        visible: root.statsEnabled && root.counters.length > 0
        Layout.fillWidth: true
        spacing: 4
        Repeater {
            model: root.counters
            delegate: TelemetryCounterRowView {
                required property var modelData
                objectName: "counter_" + modelData.id
                Layout.fillWidth: true
                label: modelData.label
                rawName: modelData.id
                count: modelData.count
            }
        }
    }
    Text {
        objectName: "waitingText"
        visible: root.statsEnabled && root.waitingText !== ""
        Layout.fillWidth: true
        text: root.waitingText
        textFormat: Text.PlainText
        font: Theme.caption
        color: Theme.secondaryLabel
    }
    AbstractButton {
        objectName: "payloadDisclosure"
        visible: root.statsEnabled && root.payloadPreview !== ""
        implicitWidth: payloadRow.implicitWidth
        implicitHeight: payloadRow.implicitHeight + 4
        Accessible.role: Accessible.Button
        Accessible.name: "Payload as JSON"
        onClicked: root.payloadExpanded = !root.payloadExpanded
        background: null
        contentItem: Row { // qmllint disable
            id: payloadRow
            spacing: Theme.spacingXS
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: 10
                color: Theme.secondaryLabel
                rotation: root.payloadExpanded ? 90 : 0
                Behavior on rotation { NumberAnimation { duration: Theme.durationFast } }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Payload as JSON"
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.label
            }
        }
    }
    Rectangle {
        objectName: "payloadPreview"
        visible: root.statsEnabled && root.payloadPreview !== "" && root.payloadExpanded
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(140, payloadText.implicitHeight) + 16
        radius: 8
        color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                       Theme.quaternaryLabel.a * 0.3)
        ScrollView {
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            contentWidth: availableWidth
            TextEdit {
                id: payloadText
                width: parent ? parent.width : 0
                text: root.payloadPreview
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font.family: Theme.monoFamily
                font.pixelSize: Theme.captionSize
                color: Theme.label
                selectionColor: Theme.accent
            }
        }
    }
}
