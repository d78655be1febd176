import QtQuick
import QtQuick.Layouts
import QtTest
import TavrinUI

// Every piece of the kit in one scene, in the window's size; each one lays
// itself out at a size of its own.
Rectangle {
    id: gallery
    width: 1340
    height: 900
    color: Theme.windowBackground

    MeshBackdrop { anchors.fill: parent }

    GridLayout {
        id: grid
        anchors.fill: parent
        anchors.margins: 32
        columns: 3
        columnSpacing: 32
        rowSpacing: 24

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 12
            RowLayout {
                spacing: 16
                BrandMark { size: 64 }
                BrandMark { size: 32 }
                PulseRings { diameter: 64; color: Brand.violet }
            }
            Rectangle {
                Layout.preferredWidth: 340
                Layout.preferredHeight: 160
                radius: Theme.panelRadius
                clip: true
                color: "transparent"
                AmbientBackgroundView { anchors.fill: parent; ambientColor: Qt.rgba(0.8, 0.3, 0.2, 1) }
            }
            BrandGradient { Layout.preferredWidth: 340; Layout.preferredHeight: 24; radius: 6 }
            RowLayout {
                spacing: 8
                Repeater {
                    model: ["star.fill", "sparkles", "tag", "trash", "music.note.list", "checkmark.circle.fill", "keyboard", "wifi.slash"]
                    delegate: Icon { required property string modelData; name: modelData; size: 18 }
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 360
            spacing: 10
            GlassPrimaryButton { text: "Continue"; systemImage: "arrow.right" }
            GlassSecondaryButton { text: "Later"; systemImage: "clock" }
            RowLayout {
                GlassButton { text: "Cancel" }
                GlassProminentButton { text: "Apply" }
            }
            GlassRow {
                Layout.fillWidth: true
                Text { padding: 12; text: "A glass row"; font: Theme.body; color: Theme.label }
            }
            GlassCapsule {
                tint: Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.3)
                Text { leftPadding: 12; rightPadding: 12; topPadding: 4; bottomPadding: 4; text: "Capsule"; font: Theme.callout; color: Theme.label }
            }
            SafetyCard {
                Layout.fillWidth: true
                systemImage: "lock.shield"
                title: "Backups first"
                text: "Every apply makes a backup of the library before anything is written."
            }
            ErrorDetailsBlock {
                Layout.fillWidth: true
                message: "Couldn't read the library."
                details: "snapshot.json: unexpected end of data at byte 1024"
                expanded: true
            }
            CollapsibleLog {
                Layout.fillWidth: true
                title: "Output"
                log: "Checking the bridge…\nrekordbox 7.1.3 found\nReady."
                expanded: true
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 380
            spacing: 14
            LibraryIllustration { link: "searching"; zoom: 1.0 }
            LibraryIllustration { link: "ready"; zoom: 1.0 }
            LibraryIllustration { link: "blocked"; zoom: 1.0 }
            ReadinessList {
                Layout.fillWidth: true
                ReadinessRow { readiness: "ok"; title: "rekordbox library"; detail: "~/Library/Pioneer/rekordbox/master.db" }
                ReadinessRow { readiness: "warning"; title: "Bridge"; detail: "Not set up yet"; GlassButton { text: "Set Up" } }
                ReadinessRow { readiness: "busy"; title: "Analysis files"; detail: "Checking…" }
            }
            StatusCard {
                Layout.fillWidth: true
                StatusRow { icon: "iphone.radiowaves.left.and.right"; title: "Companion"; detail: "Paired"; status: "ok" }
                StatusRow { icon: "antenna.radiowaves.left.and.right"; title: "Relay"; detail: "Connecting"; status: "progress" }
                StatusRow { icon: "wifi.slash"; title: "Network"; detail: "Offline"; status: "fail" }
                StatusRow { icon: "clock"; title: "Updates"; detail: "Off"; status: "neutral" }
            }
        }
    }

    TestCase {
        name: "KitGallery"
        when: windowShown

        function test_everyPieceLaysOut() {
            for (let c = 0; c < grid.children.length; ++c) {
                const column = grid.children[c]
                for (let i = 0; i < column.children.length; ++i) {
                    const piece = column.children[i]
                    verify(piece.width > 0 && piece.height > 0, "piece " + i + " of column " + c)
                }
            }
        }
    }
}
