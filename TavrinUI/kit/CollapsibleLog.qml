import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// A titled log that folds away and keeps its end in view as lines arrive.
// The host owns `expanded` and answers `expandedRequested`:
//   CollapsibleLog { title: "Output"; log: runner.output; expanded: open
//                    onExpandedRequested: (want) => open = want }
Item {
    id: root
    property string title
    property string log
    property bool expanded
    signal expandedRequested(bool expanded)

    // New text keeps the end in view; the first showing and an equal text do not scroll.
    onLogChanged: Qt.callLater(flick.showEnd) // qmllint disable

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 4

        DisclosureHeader {
            objectName: "logDisclosure"
            title: root.title
            expanded: root.expanded
            onToggled: root.expandedRequested(!root.expanded)
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 160
            visible: root.expanded
            radius: Theme.buttonRadius
            color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                           Theme.quaternaryLabel.a * 0.3)
            Flickable {
                id: flick
                objectName: "logFlickable"
                anchors.fill: parent
                anchors.margins: 8
                clip: true
                contentWidth: width
                contentHeight: logText.implicitHeight
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                TextEdit {
                    id: logText
                    width: flick.width
                    text: root.log
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.captionSize
                    color: Theme.label
                }
                function showEnd() {
                    contentY = Math.max(0, contentHeight - height)
                }
            }
        }
    }
}
