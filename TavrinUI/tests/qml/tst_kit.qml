import QtQuick
import QtQuick.Layouts
import QtTest
import TavrinUI

Item {
    id: scene
    width: 600
    height: 400

    Component {
        id: iconComponent
        Icon {}
    }

    // A view that sets a tint of its own around the ready-made buttons.
    ColumnLayout {
        id: column
        width: 400
        GlassPrimaryButton { id: primary; text: "Continue" }
        GlassSecondaryButton { id: secondary; text: "Later"; systemImage: "clock" }
        GlassProminentButton { id: tinted; text: "Apply"; tint: "green" }
        GlassButton { id: plain; text: "Cancel" }
    }

    CardMetrics { id: metrics }
    TavrinLayoutRoot { id: layoutRoot }

    SignalSpy { id: clicks; target: plain; signalName: "clicked" }
    SignalSpy { id: layoutChanges; target: layoutRoot; signalName: "layoutChanged" }

    TestCase {
        name: "Kit"
        when: windowShown

        function test_everySymbolHasItsFile() {
            const names = SymbolNames.names()
            verify(names.length > 100)
            for (const name of names) {
                const icon = createTemporaryObject(iconComponent, scene, { "name": name })
                verify(icon.known, name)
                verify(icon.valid, name + " has no readable file")
            }
            const unknown = createTemporaryObject(iconComponent, scene, { "name": "no.such.symbol" })
            verify(!unknown.known)
            verify(!unknown.valid)
        }

        function test_primaryStaysViolet() {
            compare(primary.tint, Brand.violet)
            verify(Qt.colorEqual(primary.background.color, Brand.violet))
            verify(Qt.colorEqual(tinted.background.color, "green"))
            compare(primary.labelColor, Qt.color("#ffffff"))
        }

        function test_readyMadeButtonsFillTheWidth() {
            compare(primary.width, column.width)
            compare(secondary.width, column.width)
            verify(plain.width < column.width)
        }

        function test_plainButtonClicks() {
            clicks.clear()
            mouseClick(plain)
            compare(clicks.count, 1)
        }

        function test_brandColours() {
            verify(!Qt.colorEqual(Brand.violet, Brand.iconViolet))
            verify(!Qt.colorEqual(Brand.magenta, Brand.iconMagenta))
            fuzzyCompare(Brand.iconAmber.g, 179 / 255, 0.002)
        }

        function test_cardMetrics() {
            compare(metrics.cardWidth, 560)
            metrics.available = Qt.size(1340, 1000)
            compare(metrics.cardWidth, 568)
            compare(metrics.artworkSize, 245)
            metrics.available = Qt.size(0, 0)
            compare(metrics.artworkSize, 240)
        }

        function test_layoutRootChangesOnlyWithTheClass() {
            layoutChanges.clear()
            layoutRoot.size = Qt.size(900, 600)
            compare(layoutRoot.layout, "regular")
            layoutRoot.size = Qt.size(1000, 700)
            compare(layoutChanges.count, 1)
            compare(layoutRoot.containerSize, Qt.size(1000, 700))
            layoutRoot.size = Qt.size(1000, 500)
            compare(layoutRoot.layout, "wide")
            verify(layoutRoot.isShort)
            compare(layoutChanges.count, 2)
        }
    }
}
