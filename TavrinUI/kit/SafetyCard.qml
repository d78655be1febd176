import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import TavrinUI

// A short note on a softly filled card: a brand-gradient symbol, a title of at
// most two lines and a text that grows the card rather than being cut.
//   SafetyCard { systemImage: "lock.shield"; title: "Backups first"; text: "…" }
Item {
    id: root
    property string systemImage
    property string title
    property string text
    // The software renderer runs no effects: the symbol is then plain violet.
    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: 240
    implicitHeight: column.implicitHeight + 28
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ". " + text

    Rectangle {
        anchors.fill: parent
        radius: Theme.panelRadius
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
        spacing: 6

        Item {
            Layout.preferredHeight: 24
            Layout.preferredWidth: 20
            Icon {
                id: symbol
                anchors.verticalCenter: parent.verticalCenter
                name: root.systemImage
                size: 20
                color: Brand.violet
                visible: !root.effects
            }
            BrandGradient {
                id: gradientFill
                anchors.fill: symbol
                visible: false
            }
            OpacityMask {
                anchors.fill: symbol
                visible: root.effects
                source: gradientFill
                maskSource: symbol
            }
        }
        Text {
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            font.weight: Font.DemiBold
            color: Theme.label
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            text: root.text
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.secondaryLabel
            wrapMode: Text.WordWrap
        }
    }
}
