import QtQuick
import QtTest
import TavrinUI

Item {
    id: scene
    width: 800
    height: 600

    AmbientBackgroundView { id: background; width: 200; height: 200 }

    Item {
        width: 200; height: 200; x: 300
        MouseArea { id: behind; anchors.fill: parent }
        MeshBackdrop { id: backdrop; anchors.fill: parent }
    }
    SignalSpy { id: behindClicks; target: behind; signalName: "clicked" }

    Column {
        x: 520
        width: 260
        StatusRow { id: progressRow; icon: "wifi"; title: "Relay"; detail: "Connecting"; status: "progress" }
        StatusRow { id: neutralRow; icon: "wifi"; title: "Relay"; detail: "Off"; status: "neutral" }
        ReadinessRow { id: busyRow; readiness: "busy"; title: "Bridge"; detail: "Checking" }
        ReadinessRow { id: hintRow; readiness: "hint"; title: "Bridge"; detail: "A hint" }
    }

    BrandMark { id: mark; size: 40; y: 320 }
    LibraryIllustration { id: illustration; zoom: 1.3; y: 380 }
    PulseRings { id: rings; diameter: 100; x: 600; y: 380 }

    function findByName(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findByName(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    Component {
        id: windowWithMarker
        Window {
            readonly property Item marker: views.item
            width: 100
            height: 100
            // As a window's views are: made by a loader while the window is.
            Loader { id: views; sourceComponent: FirstFrameShown {} }
        }
    }

    TestCase {
        name: "KitPieces"
        when: windowShown

        function test_ambientLayers() {
            background.layers.pruneDelay = 0
            tryCompare(background, "layerCount", 1)          // the first showing: one layer
            background.ambientColor = Qt.rgba(0.8, 0.2, 0.2, 1)
            compare(background.layerCount, 2)
            background.ambientColor = Qt.rgba(0.8, 0.2, 0.2, 1)  // equal colour: nothing new
            compare(background.layerCount, 2)
            background.ambientColor = Qt.rgba(0.2, 0.3, 0.8, 1)
            compare(background.layerCount, 3)
            tryCompare(background, "layerCount", 1)          // pruned to the newest
            background.ambientColor = undefined
            compare(background.layerCount, 2)
            tryCompare(background, "layerCount", 1)
        }

        function test_tintsFollowTheAppearance() {
            background.layers.pruneDelay = 0
            background.ambientColor = Qt.rgba(0.8, 0.2, 0.2, 1)
            tryCompare(background, "layerCount", 1)
            const wasDark = Theme.dark
            Theme.dark = true
            let layer = null
            for (let i = 0; i < background.children.length; ++i) {
                if (background.children[i].hasColor === true)
                    layer = background.children[i]
            }
            verify(layer)
            verify(layer.topTint.hslLightness < 0.5, "dark tint " + layer.topTint)
            Theme.dark = false
            verify(layer.topTint.hslLightness > 0.7, "light tint " + layer.topTint)
            compare(background.layerCount, 1)                // no new layer, no fade
            Theme.dark = wasDark
        }

        function test_backdropPassesClicks() {
            behindClicks.clear()
            mouseClick(backdrop)
            compare(behindClicks.count, 1)
        }

        function test_statusRows() {
            verify(findByName(progressRow, "statusSpinner").visible)
            verify(!findByName(progressRow, "statusGlyph").visible)
            verify(Qt.colorEqual(progressRow.tint, Brand.violet))
            compare(neutralRow.glyph, "minus.circle")
            verify(!findByName(neutralRow, "statusSpinner").visible)
            verify(!findByName(busyRow, "readinessIcon").visible)
            verify(Qt.colorEqual(hintRow.tint, Theme.orange))
            compare(hintRow.symbol, "info.circle.fill")
        }

        function test_brandMarkSmallBelow40() {
            mark.size = 40
            verify(!mark.small)
            verify(mark.showsCentreDot)
            mark.size = 39.9
            verify(mark.small)
            verify(!mark.showsCentreDot)
            mark.size = 64
            compare(mark.borderWidth, 0.5)
        }

        function test_illustrationSize() {
            fuzzyCompare(illustration.implicitWidth, 343.2, 1e-9)
            fuzzyCompare(illustration.implicitHeight, 124.8, 1e-9)
            illustration.zoom = 1
            compare(illustration.implicitWidth, 264)
            compare(illustration.implicitHeight, 96)
            illustration.zoom = 1.3
        }

        function test_reducedMotionStandsStill() {
            MotionPreference.reduceMotion = true
            compare(rings.time, 0.35)
            fuzzyCompare(KitMotion.pulsePhase(rings.time, 0), 0.1458, 1e-4)
            illustration.link = "searching"
            compare(illustration.lightPhase, 0.5)
            compare(illustration.lightOpacity, 1)
            MotionPreference.reduceMotion = false
        }

        function test_texts() {
            verify(LegalCopy.document.indexOf("pyrekordbox") >= 0)
            verify(LegalCopy.document.indexOf("Lucide") >= 0)
            verify(LegalCopy.noticesText.startsWith("Legal Notices\n\nINDEPENDENT APP\n"))
            compare(HelpLinks.url(5).toString(), "https://tavrin.com/help/updates")
            compare(HelpLinks.url(99).toString(), "https://tavrin.com/help")
            compare(HelpLinks.topicTitles.length, 9)
        }

        // Made with its window, it waits for that window's first frame; in a
        // window that stays hidden it turns on without one.
        function test_firstFrameShownInAWindowMadeWithIt_data() {
            return [{ tag: "shown", visible: true }, { tag: "hidden", visible: false }]
        }
        function test_firstFrameShownInAWindowMadeWithIt(data) {
            const window = createTemporaryObject(windowWithMarker, scene, { visible: data.visible })
            verify(window)
            if (data.visible)
                verify(!window.marker.shown)
            tryVerify(() => window.marker.shown)
        }
    }
}
