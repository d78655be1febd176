import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// One check with its state, title, detail and an optional trailing action:
//   ReadinessRow { readiness: "warning"; title: "Database"; detail: path
//                  GlassButton { text: "Choose…" } }
// States: "ok", "warning", "hint", "busy". Title and detail are shown verbatim.
Item {
    id: root
    property string readiness: "ok"
    property string title
    property string detail
    default property alias action: actionSlot.data
    readonly property string symbol: ({
        "ok": "checkmark.circle.fill",
        "warning": "exclamationmark.triangle.fill",
        "hint": "info.circle.fill",
        "busy": "circle.dotted"
    })[readiness] ?? ""
    readonly property color tint: readiness === "ok" ? Theme.green
                                 : (readiness === "warning" || readiness === "hint") ? Theme.orange
                                 : Theme.secondaryLabel

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 20
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ", " + detail

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: Theme.spacingM

        Item {
            Layout.preferredWidth: 26
            Layout.preferredHeight: 20
            SmallSpinner {
                anchors.centerIn: parent
                visible: root.readiness === "busy"
                running: visible
            }
            Icon {
                objectName: "readinessIcon"
                anchors.centerIn: parent
                visible: root.readiness !== "busy"
                name: root.symbol
                size: 18
                color: root.tint
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.calloutSize
                font.weight: Font.Medium
                color: Theme.label
                elide: Text.ElideRight
            }
            Text {
                id: detailText
                Layout.fillWidth: true
                text: KitText.elideMiddle(root.detail, font, width, 2)
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondaryLabel
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                maximumLineCount: 2
                visible: root.detail !== ""
            }
        }

        Row {
            id: actionSlot
            visible: children.length > 0
        }
    }
}
