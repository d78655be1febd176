pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects as GE
import TavrinUI
import Tavrin

// The review tab: every pending change before it reaches rekordbox, as cards
// in one list, with the action bar floating at the bottom. The state and the
// handlers are the controller's (ReviewController); this file lays them out.
Item {
    id: root
    objectName: "reviewView"

    required property var controller
    // The window's ambient tint shows behind the list, whose end fades out
    // through a mask; the software renderer runs no effects, so there the tab
    // keeps a plain background and the end fades into it.
    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software

    Rectangle {
        anchors.fill: parent
        visible: !root.effects
        color: Theme.windowBackground
    }

    // The list and the bar form a centred column of at most 900.
    Item {
        id: column
        width: Math.min(root.width, 900)
        height: root.height
        anchors.horizontalCenter: parent.horizontalCenter

        ListView {
            id: list
            objectName: "reviewList"
            anchors.fill: parent
            visible: !root.controller.isEmpty
            model: root.controller.items
            topMargin: 12
            // The end of the list scrolls above the bar.
            bottomMargin: 56 + bar.height + 16
            leftMargin: 20
            rightMargin: 20
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            layer.enabled: root.effects && visible
            layer.effect: GE.OpacityMask { maskSource: fadeMask }
            // Keyed row operations keep the items in place; no animation on rebuilds.
            // A menu folds a card at once; a header click animates it.
            property bool foldAnimated: true
            delegate: ReviewListDelegate {
                width: list.width - list.leftMargin - list.rightMargin
                foldAnimated: list.foldAnimated
                onToggleCard: (key) => root.controller.toggleCard(key)
                onToggleCardAtOnce: (key) => {
                    list.foldAnimated = false
                    root.controller.toggleCard(key)
                    Qt.callLater(() => list.foldAnimated = true)
                }
                onDeleteEntry: (id) => root.controller.deleteEntry(id)
                onDiscardTrack: (id) => root.controller.discardTrack(id)
                onUnflag: (id) => root.controller.unflag(id)
            }

        }
        // The list is fully visible except for its bottom 48, which fade out.
        Item {
            id: fadeMask
            anchors.fill: list
            visible: false
            Rectangle {
                width: parent.width
                height: Math.max(0, parent.height - 48)
                color: "black"
            }
            Rectangle {
                y: Math.max(0, parent.height - 48)
                width: parent.width
                height: 48
                gradient: Gradient {
                    GradientStop { position: 0; color: "black" }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
        }
        Rectangle {
            anchors.left: list.left
            anchors.right: list.right
            anchors.bottom: list.bottom
            height: 48
            visible: list.visible && !root.effects
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(Theme.windowBackground.r, Theme.windowBackground.g, Theme.windowBackground.b, 0) }
                GradientStop { position: 1; color: Theme.windowBackground }
            }
        }

        // No pending changes.
        ColumnLayout {
            objectName: "emptyState"
            visible: root.controller.isBuilt && root.controller.isEmpty
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -bar.height / 2
            width: Math.min(parent.width - 80, 420)
            spacing: Theme.spacingS

            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "checkmark.circle"
                size: 44
                color: Theme.secondaryLabel
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.spacingXS
                text: ChangeListCopy.noPendingChanges
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title2Size
                font.weight: Font.DemiBold
                color: Theme.label
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: ChangeListCopy.noPendingChangesDetail
                wrapMode: Text.Wrap
                font: Theme.body
                color: Theme.secondaryLabel
            }
        }

        ReviewActionBar {
            id: bar
            objectName: "reviewActionBar"
            controller: root.controller
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.bottomMargin: 16
        }
    }

    ReviewBusyOverlay {
        objectName: "busyOverlay"
        anchors.fill: parent
        message: root.controller.overlayMessage
    }

    // Sheets, confirmations and alerts: made once the tab's first frame is
    // out, so the tab shows at once. From a file of their own: this Qt's
    // Loader cannot make a component bound to this file.
    FirstFrameShown {
        id: firstFrame
        onShownChanged: if (shown) sheets.setSource("ReviewSheets.qml", { controller: root.controller })
    }
    Loader {
        id: sheets
        anchors.fill: parent
    }
}
