import QtQuick
import QtQuick.Controls
import TavrinUI

// "Legal Notices": the legal texts, then the third-party software and files
// the application ships with their licences.
ApplicationWindow {
    objectName: "legalNoticesWindow"
    title: "Legal Notices"
    width: 560
    height: 520
    color: Theme.windowBackground

    ScrollView {
        id: scroll
        anchors.fill: parent
        anchors.margins: Theme.spacingL
        TextEdit {
            objectName: "legalNoticesText"
            width: scroll.availableWidth
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WordWrap
            textFormat: TextEdit.PlainText
            font: Theme.callout
            color: Theme.label
            text: LegalCopy.document
        }
    }
}
