import QtQuick
import QtQuick.Controls
import TavrinUI

// Holds the filter bar's place above the cards until it exists: what is left
// to go and what was done this session.
Rectangle {
    id: bar
    required property int toGo
    required property int done

    implicitHeight: 32
    radius: height / 2
    color: Theme.fill

    Label {
        anchors.centerIn: parent
        text: qsTr("%1 to go \u00B7 %2 done this session").arg(bar.toGo).arg(bar.done)
        font.family: Theme.fontFamily
        font.pixelSize: Theme.calloutSize
        color: Theme.secondaryLabel
    }
}
