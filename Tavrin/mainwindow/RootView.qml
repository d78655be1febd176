import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    title: "Tavrin"
    width: 1340
    height: 900
    visible: true
}
