import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// A service or check with a tinted badge, two lines and a state glyph:
//   StatusRow { icon: "wifi"; title: "Relay"; detail: "Connected"; status: "ok" }
// States: "ok", "warn", "fail", "progress", "neutral".
Item {
    id: root
    property string icon
    property string title
    property string detail
    property string status: "neutral"
    readonly property color tint: ({
        "ok": Theme.green,
        "warn": Theme.orange,
        "fail": Theme.red,
        "progress": Brand.violet
    })[status] ?? Theme.secondaryLabel
    readonly property string glyph: ({
        "ok": "checkmark.circle.fill",
        "warn": "exclamationmark.triangle.fill",
        "fail": "xmark.circle.fill",
        "neutral": "minus.circle"
    })[status] ?? ""
    readonly property color glyphColor: status === "neutral" ? Theme.tertiaryLabel : tint

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ", " + detail

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: Theme.spacingM

        Rectangle {
            objectName: "statusBadge"
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            radius: 15
            color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.tint.a * 0.14)
            Icon {
                anchors.centerIn: parent
                name: root.icon
                size: 15
                color: root.tint
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.Medium
                color: Theme.label
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: root.detail
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondaryLabel
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                visible: root.detail !== ""
            }
        }

        Item {
            Layout.minimumWidth: 8
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            SmallSpinner {
                objectName: "statusSpinner"
                anchors.centerIn: parent
                visible: root.status === "progress"
                running: visible
            }
            Icon {
                objectName: "statusGlyph"
                anchors.centerIn: parent
                visible: root.status !== "progress"
                name: root.glyph
                size: 14
                color: root.glyphColor
            }
        }
    }
}
