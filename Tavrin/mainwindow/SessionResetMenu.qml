import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// The session item's right-click menu, made on the first right-click.
Menu {
    id: menu

    required property SessionProgressModel session

    MenuItem {
        objectName: "contextResetSession"
        text: AppCopy.resetSession
        onTriggered: menu.session.resetSession()
    }
}
