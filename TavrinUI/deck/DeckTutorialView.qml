pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects as GE
import TavrinUI

// The deck tutorial: one card over the dimmed deck with the step's demo, its
// title and explanation, five step dots and Skip, Back and Next (Start
// Tagging on the last step). The presenter owns the step: the buttons ask for
// a new one through `stepEdited`, and the view follows `step` whoever changes
// it (the deck's keys too). It has no keys of its own and never closes
// itself: Skip and the last Next emit `finish`.
Item {
    id: root

    // DeckTutorial.Keep ... DeckTutorial.Apply.
    required property int step
    property string trackTitle: ""
    property string trackArtist: ""
    // The demo card's cover; empty for the brand gradient.
    property string artworkSource: ""
    property int platform: DeckTutorial.Mac
    property bool animates: true
    property bool sortOutAvailable: true
    // An accessibility text size; this desktop has none, tests set it.
    property bool accessibilitySize: false

    signal stepEdited(int step)
    signal finish()

    readonly property bool allowsMotion: animates && !MotionPreference.reduceMotion
    readonly property bool isCompactHeight: height > 0 && height < Theme.tutorialCompactHeightLimit
    readonly property bool isSideBySide: isCompactHeight && !accessibilitySize && width >= Theme.tutorialSideBySideMinWidth
                                         && height * Theme.tutorialSideBySideAspect < width
    readonly property real cardPadding: isCompactHeight ? Theme.tutorialCardPaddingCompact : Theme.tutorialCardPadding
    readonly property real cardMaxWidth: isSideBySide ? Theme.tutorialCardMaxWidthSideBySide
                                       : platform === DeckTutorial.Phone ? Theme.tutorialCardMaxWidthPhone
                                       : platform === DeckTutorial.Pad ? Theme.tutorialCardMaxWidthPad
                                       : Theme.tutorialCardMaxWidthMac
    readonly property string demoTitle: DeckTutorial.demoTitle(trackTitle)
    readonly property string demoArtist: DeckTutorial.demoArtist(trackArtist)
    readonly property int previousStep: DeckTutorial.previous(step)
    readonly property int nextStep: DeckTutorial.next(step)
    // The buttons' help texts, shown as their tooltips.
    readonly property string skipHelp: qsTr("Skip the tutorial (Esc)")
    readonly property string backHelp: qsTr("Previous step (\u2190)")
    readonly property string nextHelp: nextStep === 0 ? qsTr("Start tagging (\u23CE)") : qsTr("Next step (\u23CE or \u2192)")

    function goBack() {
        if (previousStep !== 0)
            stepEdited(previousStep)
    }
    function goNext() {
        if (nextStep === 0)
            finish()
        else
            stepEdited(nextStep)
    }

    // Every change of the step, not the first one shown: the demo starts its
    // loop again and the step is spoken (the header cross-fades on its own).
    onStepChanged: {
        demo.restart()
        Announcer.announce(DeckTutorialCopy.announcement(step, platform, sortOutAvailable))
    }

    Accessible.role: Accessible.Dialog
    Accessible.name: DeckTutorialCopy.title

    // The dimming reaches past the view to the top of the window's content,
    // under the toolbar strip above the deck, whose items stay above it.
    readonly property Item windowContent: ApplicationWindow.contentItem
    readonly property point contentOrigin: {
        void (x + y + width + height)
        return windowContent ? windowContent.mapToItem(root, 0, 0) : Qt.point(0, 0)
    }
    Item {
        objectName: "tutorialDimArea"
        x: Math.min(0, root.contentOrigin.x)
        y: Math.min(0, root.contentOrigin.y)
        width: root.width - x
        height: root.height - y

        Rectangle {
            anchors.fill: parent
            color: Theme.ultraThinMaterial
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, Theme.tutorialDimOpacity)
            Accessible.ignored: true
            // Keeps clicks, wheels and hovers off the deck; does nothing else.
            MouseArea {
                objectName: "tutorialDim"
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons // qmllint disable
                hoverEnabled: true
                onWheel: (wheel) => wheel.accepted = true
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, frame.height)
        interactive: root.accessibilitySize && frame.height > height
        boundsBehavior: Flickable.StopAtBounds
        clip: root.accessibilitySize
        ScrollBar.vertical: ScrollBar {
            policy: root.accessibilitySize ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        Item {
            id: frame
            width: scroller.width
            height: card.height + 2 * Theme.tutorialCardOuterPadding
            y: Math.max(0, (scroller.height - height) / 2)

            // The shadow alone: a drop shadow of the card would draw the
            // translucent card a second time.
            GE.RectangularGlow {
                x: card.x
                y: card.y + Theme.tutorialShadowOffset
                width: card.width
                height: card.height
                visible: GraphicsInfo.api !== GraphicsInfo.Software
                glowRadius: Theme.tutorialShadowRadius
                spread: 0
                cornerRadius: Theme.tutorialCardRadius + glowRadius
                color: Qt.rgba(0, 0, 0, Theme.tutorialShadowOpacity)
            }

            Rectangle {
                id: card
                objectName: "tutorialCard"
                anchors.horizontalCenter: parent.horizontalCenter
                y: Theme.tutorialCardOuterPadding
                width: Math.min(root.cardMaxWidth, frame.width - 2 * Theme.tutorialCardOuterPadding)
                height: content.implicitHeight + 2 * root.cardPadding
                radius: Theme.tutorialCardRadius
                antialiasing: true
                // Nearly opaque: without a blur, what lies behind would show through.
                color: Qt.rgba(Theme.regularMaterial.r, Theme.regularMaterial.g, Theme.regularMaterial.b, 0.97)
                border.width: 1
                border.color: Theme.quaternaryLabel

                GridLayout {
                    id: content
                    objectName: "tutorialContent"
                    anchors.fill: parent
                    anchors.margins: root.cardPadding
                    columns: root.isSideBySide ? 2 : 1
                    columnSpacing: Theme.tutorialSpacing
                    rowSpacing: root.isCompactHeight ? Theme.tutorialSpacingCompact : Theme.tutorialSpacing

                    DeckTutorialDemo {
                        id: demo
                        objectName: "tutorialDemo"
                        Layout.fillWidth: !root.isSideBySide
                        Layout.preferredWidth: root.isSideBySide ? Theme.tutorialDemoSideWidth : -1
                        Layout.preferredHeight: implicitHeight
                        Layout.alignment: Qt.AlignVCenter // qmllint disable
                        step: root.step
                        title: root.demoTitle
                        artist: root.demoArtist
                        artworkSource: root.artworkSource
                        platform: root.platform
                        allowsMotion: root.allowsMotion
                        compactHeight: root.isCompactHeight
                        sideBySide: root.isSideBySide
                    }

                    ColumnLayout {
                        objectName: "tutorialTextColumn"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter // qmllint disable
                        spacing: root.isSideBySide || root.isCompactHeight ? Theme.tutorialSpacingCompact : Theme.tutorialSpacing

                        DeckTutorialHeader {
                            id: header
                            Layout.fillWidth: true
                            step: root.step
                            platform: root.platform
                            sortOutAvailable: root.sortOutAvailable
                            accessibilitySize: root.accessibilitySize
                        }

                        Row {
                            id: dots
                            objectName: "tutorialDots"
                            Layout.alignment: Qt.AlignHCenter // qmllint disable
                            spacing: Theme.tutorialDotSpacing
                            Accessible.role: Accessible.StaticText
                            Accessible.name: DeckTutorialCopy.stepLabel(root.step)
                            Repeater {
                                model: DeckTutorial.allCases
                                Item {
                                    id: dot
                                    required property int modelData
                                    readonly property bool reached: dot.modelData <= root.step
                                    objectName: "tutorialDot" + dot.modelData
                                    width: dot.modelData === root.step ? Theme.tutorialDotWidthCurrent : Theme.tutorialDotWidth
                                    height: Theme.tutorialDotHeight
                                    Accessible.ignored: true
                                    Behavior on width {
                                        enabled: root.allowsMotion
                                        EaseInOutAnimation { duration: Theme.tutorialDotsDuration }
                                    }
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: height / 2
                                        antialiasing: true
                                        gradient: Gradient {
                                            orientation: Gradient.Horizontal
                                            GradientStop { position: 0.0; color: Brand.indigo }
                                            GradientStop { position: 0.52; color: Brand.violet }
                                            GradientStop { position: 1.0; color: Brand.magenta }
                                        }
                                        opacity: dot.reached ? 1 : 0
                                        Behavior on opacity {
                                            enabled: root.allowsMotion
                                            EaseInOutAnimation { duration: Theme.tutorialDotsDuration }
                                        }
                                    }
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: height / 2
                                        antialiasing: true
                                        color: Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.14)
                                        opacity: dot.reached ? 0 : 1
                                        Behavior on opacity {
                                            enabled: root.allowsMotion
                                            EaseInOutAnimation { duration: Theme.tutorialDotsDuration }
                                        }
                                    }
                                }
                            }
                        }

                        RowLayout {
                            objectName: "tutorialButtons"
                            Layout.fillWidth: true
                            spacing: Theme.tutorialButtonSpacing

                            GlassButton {
                                objectName: "tutorialSkip"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                large: true
                                focusPolicy: Qt.NoFocus // qmllint disable
                                text: DeckTutorialCopy.skip
                                ToolTip.visible: hovered
                                ToolTip.delay: Theme.tooltipDelay
                                ToolTip.text: root.skipHelp
                                onClicked: root.finish()
                            }
                            GlassButton {
                                objectName: "tutorialBack"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                large: true
                                focusPolicy: Qt.NoFocus // qmllint disable
                                enabled: root.previousStep !== 0
                                text: DeckTutorialCopy.back
                                ToolTip.visible: hovered
                                ToolTip.delay: Theme.tooltipDelay
                                ToolTip.text: root.backHelp
                                onClicked: root.goBack()
                            }
                            GlassProminentButton {
                                objectName: "tutorialNext"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                large: true
                                focusPolicy: Qt.NoFocus // qmllint disable
                                tint: Brand.violet
                                fontWeight: Font.DemiBold
                                text: root.nextStep === 0 ? DeckTutorialCopy.startTagging : DeckTutorialCopy.next
                                ToolTip.visible: hovered
                                ToolTip.delay: Theme.tooltipDelay
                                ToolTip.text: root.nextHelp
                                onClicked: root.goNext()
                            }
                        }
                    }
                }
            }
        }
    }
}
