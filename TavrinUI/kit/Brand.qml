pragma Singleton
import QtQuick

// The product's colours, sRGB at opacity 1:
//   import TavrinUI
//   Rectangle { color: Brand.violet }
//   BrandGradient { anchors.fill: parent }          // indigo -> violet -> magenta
// `icon*` colours paint the mark and the illustrations; they differ from the
// main palette of the same name (Brand.iconViolet is not Brand.violet).
QtObject {
    readonly property color indigo: Qt.rgba(0.27, 0.25, 0.97, 1)
    readonly property color violet: Qt.rgba(0.47, 0.18, 0.88, 1)
    readonly property color magenta: Qt.rgba(0.8, 0.15, 0.58, 1)
    readonly property color pink: Qt.rgba(1.0, 0.42, 0.65, 1)
    readonly property color pinkDeep: Qt.rgba(0.86, 0.13, 0.5, 1)

    readonly property color iconNightTop: Qt.rgba(46 / 255, 38 / 255, 88 / 255, 1)
    readonly property color iconInk: Qt.rgba(20 / 255, 18 / 255, 31 / 255, 1)
    readonly property color iconViolet: Qt.rgba(124 / 255, 77 / 255, 255 / 255, 1)
    readonly property color iconRingStart: Qt.rgba(139 / 255, 95 / 255, 255 / 255, 1)
    readonly property color iconMagenta: Qt.rgba(224 / 255, 64 / 255, 154 / 255, 1)
    readonly property color iconCream: Qt.rgba(244 / 255, 241 / 255, 234 / 255, 1)
    readonly property color iconAmber: Qt.rgba(255 / 255, 179 / 255, 71 / 255, 1)
    readonly property color iconTeal: Qt.rgba(63 / 255, 208 / 255, 201 / 255, 1)

    // The brand gradient's stops, top-leading to bottom-trailing.
    readonly property var gradientStops: [
        { "position": 0.0, "color": indigo },
        { "position": 0.52, "color": violet },
        { "position": 1.0, "color": magenta }
    ]
}
