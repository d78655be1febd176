import QtQuick
import QtQuick.Layouts
import TavrinUI
import "../mainwindow"

// Holds the place of the usage-statistics and feedback section until it
// exists: only the entry that opens the feedback sheet.
SettingsSection {
    id: root
    objectName: "feedbackSectionStandIn"
    title: "Usage Statistics"
    signal feedback()

    RowLayout {
        Layout.fillWidth: true
        Text { text: "Feedback"; font: Theme.body; color: Theme.label; Layout.fillWidth: true }
        RowButton {
            objectName: "sendFeedback"
            text: "Send Feedback…"
            onClicked: root.feedback()
        }
    }
}
