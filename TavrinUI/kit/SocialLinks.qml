pragma Singleton
import QtQuick

// The maker's social-media profile, linked from the about box.
QtObject {
    readonly property string handle: "@tavrin.app"
    readonly property string profileURL: "https://www.instagram.com/tavrin.app"
}
