import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// The header shared by the review cards: leading tile, two lines of text, the
// count capsule and the chevron. A click anywhere on it, gaps included, folds
// the card; the chevron points down while open and to the trailing side while shut.
Control {
    id: root

    property string title
    property string subtitle
    property color subtitleColor: Theme.secondaryLabel
    property string countText
    property bool expanded: true
    // The leading tile, placed unchanged.
    property Component tile

    signal toggleRequested()
    signal contextMenuRequested()

    implicitHeight: ReviewCardStyle.tileSize + 2 * ReviewCardStyle.headerVerticalPadding
    leftPadding: ReviewCardStyle.horizontalPadding
    rightPadding: ReviewCardStyle.horizontalPadding
    topPadding: ReviewCardStyle.headerVerticalPadding
    bottomPadding: ReviewCardStyle.headerVerticalPadding
    background: null

    Accessible.role: Accessible.Button
    Accessible.description: expanded ? "Collapse" : "Expand"

    // A button that answers the primary button only: a secondary click opens
    // a card's menu (or nothing) and never folds it.
    activeFocusOnTab: true
    Keys.onSpacePressed: root.toggleRequested()
    Accessible.onPressAction: root.toggleRequested()

    TapHandler {
        acceptedButtons: Qt.LeftButton // qmllint disable
        onTapped: root.toggleRequested()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton // qmllint disable
        onTapped: root.contextMenuRequested()
    }

    contentItem: RowLayout {
        spacing: ReviewCardStyle.headerSpacing

        Loader {
            Layout.preferredWidth: ReviewCardStyle.tileSize
            Layout.preferredHeight: ReviewCardStyle.tileSize
            sourceComponent: root.tile
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Label {
                objectName: "headerTitle"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.headline
                color: Theme.label
            }
            Label {
                objectName: "headerSubtitle"
                Layout.fillWidth: true
                text: root.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.subheadline
                color: root.subtitleColor
            }
        }
        ReviewCountCapsule {
            objectName: "countCapsule"
            text: root.countText
        }
        Item {
            Layout.preferredWidth: ReviewCardStyle.chevronWidth
            Layout.fillHeight: true
            Icon {
                objectName: "chevron"
                anchors.centerIn: parent
                name: "chevron.down"
                size: Theme.captionSize + 2
                color: Theme.tertiaryLabel
                rotation: root.expanded ? 0 : -90
                Behavior on rotation {
                    enabled: root.animated
                    NumberAnimation {
                        duration: ReviewCardStyle.toggleDuration
                        // This qmllint does not know the easing curve type.
                        easing.type: Easing.InOutQuad // qmllint disable
                    }
                }
            }
        }
    }

    // Off while a menu folds the card, which happens at once.
    property bool animated: true
}
