import QtQuick
import QtQuick.Layouts
import TavrinUI

// The explanation under a control: caption size, secondary colour, wrapping.
Text {
    Layout.fillWidth: true
    textFormat: Text.PlainText
    font: Theme.caption
    color: Theme.secondaryLabel
    wrapMode: Text.Wrap
}
