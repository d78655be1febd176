import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI

// Fills the window while the last working copy is read: the illustration,
// the name and, after a short pause, a spinner with "Opening your library…".
Item {
    id: view
    objectName: "launchLoadingView"

    property bool showSpinner: false
    readonly property int spinnerDelay: 350
    readonly property int spinnerFadeIn: 250

    Accessible.role: Accessible.StaticText
    Accessible.name: MainWindowCopy.openingLibraryName

    Timer {
        interval: view.spinnerDelay
        running: true
        onTriggered: view.showSpinner = true
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 14

        LibraryIllustration {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 12
            link: "searching"
            zoom: 1.3
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: AppCopy.appName
            font.family: Theme.roundedFamily
            font.pixelSize: 34
            font.weight: Font.Bold
            color: Theme.label
        }
        Row {
            objectName: "spinnerRow"
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.spacingS
            opacity: view.showSpinner ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: view.spinnerFadeIn; easing.type: Easing.InQuad } }
            SmallSpinner {
                anchors.verticalCenter: parent.verticalCenter
                running: view.showSpinner
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: MainWindowCopy.openingLibrary
                font: Theme.title3
                color: Theme.secondaryLabel
            }
        }
    }
}
