import QtQuick
import QtQuick.Layouts
import TavrinUI

// Holds the place of the "Remote Access (Internet)" section until the relay
// exists: the section's heading and what it is for.
SettingsSection {
    objectName: "remoteAccessStandIn"
    title: "Remote Access (Internet)"
    SettingsCaption {
        text: "Remote access lets your iPhone or iPad reach this computer away from home. It is not available in this build yet."
    }
}
