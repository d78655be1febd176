import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The toolbar's session item: tracks done in this session and left in the
// queue; a click opens the session popover, a right-click offers a reset.
ToolbarPill {
    id: pill
    objectName: "sessionProgressItem"

    required property SessionProgressModel session
    property bool showPopover: false
    signal showPopoverRequested(bool show)

    helpText: session.helpText
    tipSuppressed: pill.showPopover
    Accessible.name: session.accessibilityLabel
    onClicked: pill.showPopoverRequested(!pill.showPopover)

    contentItem: Row {
        spacing: Theme.statusItemSpacing
        MonospacedDigitsText {
            objectName: "doneText"
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.session.done > 0
            text: pill.session.doneText
            font: Theme.body
            color: Theme.label
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.session.done > 0
            text: AppCopy.middleDot
            font: Theme.body
            color: Theme.tertiaryLabel
        }
        MonospacedDigitsText {
            objectName: "leftText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.session.leftText
            font: Theme.body
            color: pill.session.done > 0 ? Theme.secondaryLabel : Theme.label
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: contextMenu.popup()
    }
    Menu {
        id: contextMenu
        MenuItem {
            objectName: "contextResetSession"
            text: AppCopy.resetSession
            onTriggered: pill.session.resetSession()
        }
    }

    Popup {
        id: popover
        objectName: "sessionPopover"
        // Takes the keys while open, so Escape closes it.
        focus: true
        visible: pill.showPopover
        // Below its item, the arrow pointing up at it.
        y: pill.height + Theme.spacingXS + Theme.popoverArrowSize
        x: (pill.width - width) / 2
        padding: Theme.spacingL
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: if (pill.showPopover) pill.showPopoverRequested(false)
        background: PopoverBackground {
            arrowEdge: Qt.TopEdge
            arrowX: pill.width / 2 - popover.x
        }

        contentItem: ColumnLayout {
            width: 320 - 2 * Theme.spacingL
            spacing: Theme.spacingM

            ColumnLayout {
                Layout.preferredWidth: 320 - 2 * Theme.spacingL
                spacing: Theme.spacingXS
                Text {
                    objectName: "sessionTitle"
                    text: pill.session.popoverTitle
                    font: Theme.headline
                    color: Theme.label
                }
                Text {
                    Layout.fillWidth: true
                    text: MainWindowCopy.resetSessionDetail
                    font: Theme.callout
                    color: Theme.secondaryLabel
                    wrapMode: Text.Wrap
                }
                GlassButton {
                    objectName: "resetSessionButton"
                    Layout.topMargin: Theme.spacingXS
                    text: AppCopy.resetSession
                    enabled: pill.session.done > 0
                    onClicked: {
                        pill.session.resetSession()
                        pill.showPopoverRequested(false)
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                visible: pill.session.hasHealthReport
                implicitHeight: 1
                color: Theme.separator
            }

            RowLayout {
                objectName: "libraryHealthRow"
                Layout.fillWidth: true
                visible: pill.session.hasHealthReport
                spacing: 10
                Icon {
                    name: "heart.text.square"
                    size: Theme.title3Size + 2
                    color: Theme.secondaryLabel
                }
                ColumnLayout {
                    spacing: 2
                    Text {
                        text: pill.session.healthTitle
                        font: Theme.headline
                        color: Theme.label
                    }
                    Text {
                        text: pill.session.healthLevel
                        font: Theme.callout
                        color: Theme.secondaryLabel
                    }
                }
                Item { Layout.fillWidth: true }
                GlassButton {
                    objectName: "openHealthButton"
                    text: MainWindowCopy.open
                    onClicked: {
                        pill.showPopoverRequested(false)
                        pill.session.openLibraryHealth()
                    }
                }
            }
        }
    }
}
