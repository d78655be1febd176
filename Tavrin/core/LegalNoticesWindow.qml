import QtQuick
import QtQuick.Controls
import TavrinUI
import Tavrin

// "Legal Notices": the legal texts, then the open-source components shipped
// with their licences, read-only and selectable in a monospaced 11 pt face.
SecondaryWindow {
    objectName: "legalNoticesWindow"
    title: LegalCopy.noticesTitle
    width: 640
    height: 620
    minimumWidth: 560
    minimumHeight: 420
    color: Theme.windowBackground

    ScrollView {
        id: scroll
        anchors.fill: parent
        TextArea {
            objectName: "legalNoticesText"
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WordWrap
            textFormat: TextEdit.PlainText
            leftPadding: 14
            rightPadding: 14
            topPadding: 12
            bottomPadding: 12
            font.family: Theme.monoFamily
            font.pointSize: 11
            color: Theme.secondaryLabel
            background: null
            text: TavrinApp.legalNoticesDocument
        }
    }
}
