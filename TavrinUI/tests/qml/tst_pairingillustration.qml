import QtQuick
import QtTest
import TavrinUI

Item {
    id: scene
    width: 900
    height: 500

    Column {
        id: small
        spacing: 8
        PairingIllustration { id: phone; link: "searching" }
        PairingIllustration { id: pad; link: "ready"; tablet: true }
    }
    PairingIllustration { id: large; link: "blocked"; zoom: 1.5; x: 300 }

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

    TestCase {
        name: "PairingIllustration"
        when: windowShown

        function cleanup() {
            MotionPreference.reduceMotion = false
        }

        function test_sizes_data() {
            return [
                { tag: "1x", zoom: 1, width: 250, height: 92 },
                { tag: "1.5x", zoom: 1.5, width: 375, height: 138 },
            ]
        }
        function test_sizes(data) {
            large.zoom = data.zoom
            compare(large.width, data.width)
            compare(large.height, data.height)
            compare(findByName(large, "pairingCanvas").scale, data.zoom)
            large.zoom = 1.5
        }

        function test_linkLengths() {
            compare(findByName(phone, "link").width, 66)
            compare(findByName(pad, "link").width, 46)
            compare(PairingMotion.offset(66, 1), 60)
            compare(PairingMotion.offset(46, 1), 40)
        }

        // p falls from 1 to 0 once every 2.4 s; the dot fades over the first and last sixth.
        function test_dotFormula_data() {
            return [
                { tag: "start", t: 0, p: 1, opacity: 0 },
                { tag: "a sixth", t: 0.4, p: 5 / 6, opacity: 1 },
                { tag: "middle", t: 1.2, p: 0.5, opacity: 1 },
                { tag: "late", t: 2.28, p: 0.05, opacity: 0.3 },
            ]
        }
        function test_dotFormula(data) {
            const p = PairingMotion.progress(data.t, false)
            fuzzyCompare(p, data.p, 1e-6)
            fuzzyCompare(PairingMotion.opacity(p, false), data.opacity, 1e-6)
        }

        function test_states() {
            const dot = findByName(phone, "travellingDot")
            verify(dot.visible)
            compare(findByName(phone, "dashedLink").opacity, 0)
            compare(findByName(phone, "deviceContent").opacity, 1)

            verify(!findByName(pad, "travellingDot").visible)
            compare(findByName(pad, "linkBar").opacity, 1)

            verify(!findByName(large, "travellingDot").visible)
            compare(findByName(large, "deviceContent").opacity, 0.55)
            compare(findByName(large, "linkBar").opacity, 0)
            fuzzyCompare(findByName(large, "macGlow").opacity * 0.35, 0.1, 1e-6)
        }

        function test_reducedMotionRestsInTheMiddle() {
            MotionPreference.reduceMotion = true
            const dot = findByName(phone, "travellingDot")
            compare(phone.dotProgress, 0.5)
            compare(dot.x, 30)
            compare(dot.opacity, 1)
            // A change of link still animates.
            phone.link = "ready"
            verify(findByName(phone, "linkBar").opacity < 1)
            tryCompare(findByName(phone, "linkBar"), "opacity", 1, 1000)
            phone.link = "searching"
        }

        // No window of the application shows the illustration: its pictures
        // come from here, saved in the temporary folder.
        function test_screenshots() {
            const folder = testTemporaryFolder
            MotionPreference.reduceMotion = true
            const bar = { "searching": 0.45, "ready": 1, "blocked": 0 }
            for (const state of ["searching", "ready", "blocked"]) {
                for (const zoom of [1, 1.5]) {
                    large.link = state
                    large.zoom = zoom
                    tryCompare(findByName(large, "linkBar"), "opacity", bar[state], 2000)
                    tryCompare(findByName(large, "dashedLink"), "opacity", state === "blocked" ? 1 : 0, 2000)
                    const image = grabImage(large)
                    compare(image.width, Math.round(250 * zoom))
                    compare(image.height, Math.round(92 * zoom))
                    // The link's middle: lit unless blocked.
                    const middle = image.pixel(Math.round((130 + 33) * zoom), Math.round(43 * zoom))
                    verify(state === "blocked" ? middle.a < 0.5 || middle.r < 0.6 : middle.a > 0)
                    image.save(folder + "/pairing-" + state + "-" + zoom + "x.png")
                }
            }
            large.zoom = 1.5
            large.link = "blocked"
        }
    }
}
