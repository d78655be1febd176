import QtQuick
import QtQuick.Controls
import TavrinUI

// One quiet line: label · year · Added Mon yyyy · Played n×. Takes no room
// when there is nothing to say.
Label {
    required property string detail

    visible: detail.length > 0
    text: detail
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: Theme.calloutSize
    color: Theme.tertiaryLabel
    elide: Text.ElideRight
    maximumLineCount: 1
}
