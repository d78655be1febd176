import QtQuick.Controls

// A menu's divider that leaves with the entries it separates.
MenuSeparator {
    property bool shown: true

    visible: shown
    height: shown ? implicitHeight : 0
}
