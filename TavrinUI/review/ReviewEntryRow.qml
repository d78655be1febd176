pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// One pending change: icon, description, swatch, file note, time, and a delete
// button that shows while the pointer is over the row.
Item {
    id: root

    property string description
    property string iconName
    property color iconTint: Theme.secondaryLabel
    // A colour edit's colour; transparent for none.
    property color swatch: "transparent"
    property string timeText
    property bool touchesFile: false
    readonly property bool isHovering: hover.hovered

    signal deleteRequested()

    implicitHeight: content.implicitHeight + 2 * ReviewCardStyle.rowVerticalPadding

    // The last row of a card: its hover fill follows the card's rounded
    // bottom, which lies this far below the row.
    property real cardBottomGap: -1
    readonly property bool closesCard: cardBottomGap >= 0

    // Hover background; the whole padded row counts as over it.
    Item {
        objectName: "hoverBackground"
        anchors.fill: parent
        visible: root.isHovering
        clip: root.closesCard
        Rectangle {
            y: root.closesCard ? -radius : 0
            width: parent.width
            height: root.closesCard ? parent.height + root.cardBottomGap + radius : parent.height
            radius: root.closesCard ? ReviewCardStyle.cornerRadius : 0
            color: Qt.rgba(Theme.quaternaryLabel.r, Theme.quaternaryLabel.g, Theme.quaternaryLabel.b,
                           Theme.quaternaryLabel.a * 0.35)
        }
    }
    // The delete button shows and takes a click only once the pointer has
    // moved on this row, or the row has kept still under it for a moment:
    // after a delete the next row slides under the resting pointer, and a
    // quick second click must not remove that one too.
    property bool deleteArmed: false
    HoverHandler {
        id: hover
        property point enteredAt
        property point rowAt
        function rowPosition() { return root.mapToItem(null, 0, 0) }
        function same(a, b) { return a.x === b.x && a.y === b.y }
        // The row still moves: wait again.
        function settled() {
            if (!same(rowPosition(), rowAt)) {
                rowAt = rowPosition()
                settle.restart()
            } else {
                root.deleteArmed = hovered
            }
        }
        onHoveredChanged: {
            root.deleteArmed = false
            enteredAt = point.scenePosition
            rowAt = rowPosition()
            if (hovered)
                settle.restart()
            else
                settle.stop()
        }
        onPointChanged: {
            if (!hovered || root.deleteArmed)
                return
            if (!same(point.scenePosition, enteredAt))
                root.deleteArmed = true
            else if (!same(rowPosition(), rowAt)) {
                rowAt = rowPosition()
                settle.restart()
            }
        }
    }
    Timer {
        id: settle
        interval: Theme.rowDeleteSettleDelay
        onTriggered: hover.settled()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton // qmllint disable
        onTapped: {
            root.menuUsed = true
            const rowMenu = menu.object as Menu
            rowMenu.popup()
        }
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: ReviewCardStyle.horizontalPadding
        anchors.rightMargin: ReviewCardStyle.horizontalPadding
        anchors.topMargin: ReviewCardStyle.rowVerticalPadding
        anchors.bottomMargin: ReviewCardStyle.rowVerticalPadding
        spacing: ReviewCardStyle.iconSpacing

        ReviewRowIcon {
            systemName: root.iconName
            tint: root.iconTint
        }
        // The description takes what it needs, the swatch follows it, and at
        // least 8 stay free before the trailing items.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label {
                id: description
                objectName: "rowText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 8 - (swatch.visible ? swatch.width + ReviewCardStyle.iconSpacing : 0))
                text: root.description
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.body
                color: Theme.label
            }
            Rectangle {
                id: swatch
                objectName: "swatch"
                visible: root.swatch.a > 0
                anchors.verticalCenter: parent.verticalCenter
                x: description.width + ReviewCardStyle.iconSpacing
                width: 11
                height: 11
                radius: width / 2
                color: root.swatch
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.25)
            }
        }
        FileTouchBadge {
            objectName: "fileBadge"
            visible: root.touchesFile
        }
        MonospacedDigitsText {
            objectName: "timeText"
            visible: root.timeText !== ""
            text: root.timeText
            font: Theme.caption
            color: Theme.tertiaryLabel
        }
        ToolButton {
            objectName: "deleteEntryButton"
            implicitWidth: 18
            implicitHeight: 18
            padding: 0
            // Keeps its place while hidden, so nothing moves when it shows.
            opacity: root.isHovering && root.deleteArmed ? 1 : 0
            enabled: root.deleteArmed
            background: null
            contentItem: Icon { name: "xmark.circle.fill"; size: 14; color: Theme.secondaryLabel }
            Accessible.name: "Delete entry"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Remove this change from the list"
            onClicked: root.deleteRequested()
        }
    }

    // Made at the first right-click: the review tab shows rows by the dozen.
    property bool menuUsed: false
    Instantiator {
        id: menu
        active: root.menuUsed
        delegate: Menu {
            objectName: "rowMenu"
            parent: root
            MenuItem {
                objectName: "deleteEntryItem"
                text: "Delete Entry"
                palette.windowText: Theme.red
                onTriggered: root.deleteRequested()
            }
        }
    }
}
