pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI

// The best-practices guide as a panel: its header with "Done" when there is
// a close handler, and the scrolling guide, at most 900 wide.
FocusScope {
    id: root

    // A HealthReport, or null.
    property var report: null
    property bool closable: false

    signal close()

    focus: true
    Keys.onEscapePressed: event => {
        if (!root.closable) {
            event.accepted = false
            return
        }
        root.close()
    }

    Item {
        anchors.fill: parent
        Item {
            id: header
            width: parent.width
            height: Math.max(titleLabel.implicitHeight, doneButton.visible ? doneButton.implicitHeight : 0)
                    + 2 * Theme.healthHeaderPaddingV
            FixedIconLabel {
                id: titleLabel
                x: Theme.healthContentPadding
                anchors.verticalCenter: parent.verticalCenter
                text: BestPracticesCopy.title
                symbol: "checklist"
                font: Theme.headline
                color: Theme.label
            }
            KitButton {
                id: doneButton
                objectName: "doneButton"
                visible: root.closable
                anchors.right: parent.right
                anchors.rightMargin: Theme.healthContentPadding
                anchors.verticalCenter: parent.verticalCenter
                text: LibraryHealthCopy.doneTitle
                onClicked: root.close()
            }
        }
        Rectangle {
            id: divider
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: Theme.separator
            opacity: Theme.healthHeaderDividerOpacity
        }
        ScrollView {
            id: scroll
            anchors.top: divider.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            clip: true
            Item {
                width: scroll.availableWidth
                implicitHeight: content.implicitHeight + 2 * Theme.healthContentPadding
                BestPracticesContent {
                    id: content
                    objectName: "practicesContent"
                    width: Math.min(Theme.practicesMaxWidth, parent.width) - 2 * Theme.healthContentPadding
                    x: (parent.width - width) / 2
                    y: Theme.healthContentPadding
                    report: root.report
                }
            }
        }
    }
}
