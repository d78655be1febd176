import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// A track marked for removal: reason symbol, title and artist, the detail line
// (reason, other changes, shortened path, file size or state) and "Unmark".
Item {
    id: root

    property string title
    property string artist
    // Raw reason of the mark ("unwanted", "defective", "duplicate"); empty for none.
    property string reason
    property string path
    property bool hasLocalFile: false
    property int otherChanges: 0
    property bool showsFileSize: false
    readonly property string sizeText: sizeReader.sizeText
    readonly property string detailText: ReviewCardTexts.removalDetail(reason, otherChanges, path, hasLocalFile, sizeText)
    readonly property alias fileSize: sizeReader

    signal unflagRequested()

    implicitHeight: content.implicitHeight + 2 * 2

    RemovalFileSize {
        id: sizeReader
        path: root.path
        active: root.showsFileSize && root.hasLocalFile
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        spacing: ReviewCardStyle.iconSpacing

        ReviewRowIcon {
            systemName: ReviewCardTexts.removalSymbol(root.reason)
            tint: Theme.red
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Label {
                    objectName: "removalTitle"
                    Layout.fillWidth: root.artist === ""
                    Layout.maximumWidth: implicitWidth
                    text: root.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.Medium
                    color: Theme.label
                }
                Label {
                    objectName: "removalArtist"
                    visible: root.artist !== ""
                    Layout.fillWidth: true
                    text: "\u00B7 " + root.artist
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.body
                    color: Theme.secondaryLabel
                }
            }
            Label {
                objectName: "removalDetail"
                Layout.fillWidth: true
                text: root.detailText
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font: Theme.caption
                color: Theme.secondaryLabel
                HoverHandler { id: detailHover }
                // The full path, as plain text like every outside text.
                ToolTip {
                    id: pathTip
                    visible: detailHover.hovered && root.path !== ""
                    delay: 600
                    text: root.path
                    contentItem: Text {
                        text: pathTip.text
                        textFormat: Text.PlainText
                        font: Theme.caption
                        color: pathTip.palette.toolTipText
                    }
                }
            }
        }
        GlassButton {
            objectName: "unflagButton"
            text: "Unmark"
            implicitHeight: 20
            leftPadding: 8
            rightPadding: 8
            font.pixelSize: Theme.subheadlineSize
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Unmark it. The track stays in the collection."
            onClicked: root.unflagRequested()
        }
    }
}
