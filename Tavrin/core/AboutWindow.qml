import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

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
        versionLine: TavrinApp.aboutVersionLine
        copyrightLine: TavrinApp.copyrightLine
        disclaimer: LegalCopy.disclaimer
        onAcknowledgements: TavrinApp.openWindow("acknowledgements")
        onLinkRequested: url => TavrinApp.openLink(url)
    }
}
