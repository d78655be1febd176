import QtQuick
import QtQuick.Controls
import TavrinUI
import "../settings"

// "About Tavrin": fixed at the content's size, 520 wide; the window manager's
// frame stays so it can be moved and closed.
SecondaryWindow {
    id: about
    objectName: "aboutWindow"
    title: ""
    color: Theme.windowBackground
    width: content.width
    height: content.implicitHeight
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height

    AboutContent {
        id: content
        versionLine: tavrinApp.aboutVersionLine
        copyrightLine: tavrinApp.copyrightLine
        disclaimer: LegalCopy.disclaimer
        onAcknowledgements: tavrinApp.openWindow("acknowledgements")
        onLinkRequested: url => tavrinApp.openLink(url)
    }
}
