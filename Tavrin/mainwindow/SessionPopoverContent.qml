import QtQuick
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The session popover's content: the session's count with its reset, and
// the library's health with a way to open it. Made when the popover first opens.
ColumnLayout {
    id: content

    required property SessionProgressItem pill

    width: 320 - 2 * Theme.spacingL
    spacing: Theme.spacingM

    ColumnLayout {
        Layout.preferredWidth: 320 - 2 * Theme.spacingL
        spacing: Theme.spacingXS
        Text {
            objectName: "sessionTitle"
            text: content.pill.session.popoverTitle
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
            enabled: content.pill.session.done > 0
            onClicked: {
                content.pill.session.resetSession()
                content.pill.showPopoverRequested(false)
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        visible: content.pill.session.hasHealthReport
        implicitHeight: 1
        color: Theme.separator
    }

    RowLayout {
        objectName: "libraryHealthRow"
        Layout.fillWidth: true
        visible: content.pill.session.hasHealthReport
        spacing: 10
        Icon {
            name: "heart.text.square"
            size: Theme.title3Size + 2
            color: Theme.secondaryLabel
        }
        ColumnLayout {
            spacing: 2
            Text {
                text: content.pill.session.healthTitle
                font: Theme.headline
                color: Theme.label
            }
            Text {
                text: content.pill.session.healthLevel
                font: Theme.callout
                color: Theme.secondaryLabel
            }
        }
        Item { Layout.fillWidth: true }
        GlassButton {
            objectName: "openHealthButton"
            text: MainWindowCopy.open
            onClicked: {
                content.pill.showPopoverRequested(false)
                content.pill.session.openLibraryHealth()
            }
        }
    }
}
