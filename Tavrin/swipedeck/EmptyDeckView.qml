import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The deck without cards: why it is empty, and the one or two ways back.
Item {
    id: root

    required property SwipeDeckController controller

    objectName: "emptyDeck"

    // The mesh reaches past the area on every side, so its blurred rim
    // stays outside the window and no edge shows.
    MeshBackdrop {
        id: backdrop
        anchors.fill: parent
        anchors.margins: -5 * backdrop.blur
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(520, root.width) - 64
        spacing: 14

        BrandMark {
            objectName: "emptyDeckMark"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 4
            size: 64
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: AppCopy.noMatches
            font.family: Theme.roundedFamily
            font.pixelSize: 28
            font.weight: Font.Bold
            color: Theme.primaryLabel
        }
        Label {
            objectName: "emptyDeckMessage"
            Layout.fillWidth: true
            text: root.controller.emptyDeckMessage
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.title3Size
            color: Theme.secondaryLabel
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            spacing: 10
            GlassProminentButton {
                objectName: "showAnyway"
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: 200
                visible: root.controller.offersShowAnyway
                large: true
                tint: Brand.violet
                text: DeckCopy.showThemAnyway
                onClicked: root.controller.showMissingFileTracksAnyway()
            }
            GlassProminentButton {
                objectName: "resetFilters"
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: 200
                visible: root.controller.offersResetFilters
                large: true
                tint: Brand.violet
                text: DeckCopy.resetFilters
                onClicked: root.controller.resetFilters()
            }
            GlassButton {
                objectName: "resetSession"
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: 200
                visible: root.controller.offersResetSession
                large: true
                text: AppCopy.resetSession
                onClicked: root.controller.resetSession()
            }
        }
    }
}
