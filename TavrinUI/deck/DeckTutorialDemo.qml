pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects as GE
import TavrinUI

// The tutorial's demo stage: a miniature card acts out the current step in a
// 2.8 s loop (still frames when motion is not allowed), with the step's
// controls, counter or apply button below it. Decoration only: the tutorial
// speaks each step in words.
Item {
    id: stage

    required property int step
    required property string title
    required property string artist
    required property string artworkSource
    required property int platform
    required property bool allowsMotion
    required property bool compactHeight
    required property bool sideBySide

    // Time into the current step's loop; restart() goes back to its start.
    property real elapsedMs: 0
    property real sinceFrame: 0
    readonly property real k: compactHeight && sideBySide ? Theme.tutorialStageScaleCompactSideBySide
                            : compactHeight ? Theme.tutorialStageScaleCompact : 1
    readonly property var pose: DeckTutorial.pose(step, allowsMotion ? DeckTutorial.phase(elapsedMs) : -1)
    readonly property bool touch: platform !== DeckTutorial.Mac
    readonly property color ink: Theme.primaryLabel
    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software

    function restart() {
        elapsedMs = 0
        sinceFrame = 0
    }

    implicitHeight: Theme.tutorialStageHeight * k
    Accessible.ignored: true

    readonly property bool looping: frames.running

    FrameAnimation {
        id: frames
        running: stage.allowsMotion && stage.Motion.running
        onTriggered: {
            stage.sinceFrame += frameTime
            if (stage.sinceFrame >= Theme.tutorialFrameInterval * 0.9) {
                stage.elapsedMs += stage.sinceFrame * 1000
                stage.sinceFrame = 0
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.tutorialStageRadius
        antialiasing: true
        color: Qt.rgba(stage.ink.r, stage.ink.g, stage.ink.b, Theme.tutorialStageFillOpacity)
        clip: true

        Item {
            id: content
            anchors.centerIn: parent
            width: parent.width / stage.k
            height: Theme.tutorialStageHeight
            scale: stage.k

            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 14

                Item {
                    id: cardArea
                    width: parent.width
                    height: Theme.tutorialCardAreaHeight

                    MiniCardBackdrop {
                        anchors.centerIn: parent
                        anchors.verticalCenterOffset: 10
                        scale: 0.92
                        opacity: 0.8
                    }

                    Item {
                        id: moving
                        objectName: "demoCardFrame"
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: stage.pose.x
                        anchors.verticalCenterOffset: stage.pose.y
                        width: demoCard.width
                        height: demoCard.height
                        rotation: stage.pose.rotation
                        scale: stage.pose.scale
                        opacity: stage.pose.opacity

                        GE.DropShadow {
                            anchors.fill: demoCard
                            visible: stage.effects
                            source: demoCard
                            color: Qt.rgba(0, 0, 0, 0.18)
                            radius: 10
                            samples: 21
                            verticalOffset: 4
                            transparentBorder: true
                        }
                        TutorialDemoCard {
                            id: demoCard
                            height: implicitHeight
                            title: stage.title
                            artist: stage.artist
                            artworkSource: stage.artworkSource
                            stars: stage.pose.stars
                            chipOn: stage.pose.chipOn
                            allowsMotion: stage.allowsMotion
                        }
                        TutorialStamp {
                            objectName: "keepStamp"
                            x: 10
                            y: 10
                            rotation: -12
                            text: DeckTutorialCopy.keepStamp
                            symbol: "checkmark.circle.fill"
                            tint: Theme.green
                            opacity: stage.step === DeckTutorial.Keep ? stage.pose.stamp : 0
                        }
                        TutorialStamp {
                            objectName: "sortOutStamp"
                            x: parent.width - width - 10
                            y: 10
                            rotation: 12
                            text: DeckTutorialCopy.sortOutStamp
                            symbol: "xmark.circle.fill"
                            tint: Theme.red
                            opacity: stage.step === DeckTutorial.SortOut ? stage.pose.stamp : 0
                        }
                        Column {
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 10
                            spacing: 4
                            TutorialStamp {
                                objectName: "laterStamp"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: DeckTutorialCopy.laterStamp
                                symbol: "clock.fill"
                                tint: stage.touch ? Theme.orange : Theme.gray
                                opacity: stage.step === DeckTutorial.Later ? stage.pose.stamp : 0
                            }
                            Rectangle {
                                id: badge
                                objectName: "backupBadge"
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: stage.step === DeckTutorial.Apply
                                implicitWidth: badgeRow.implicitWidth + 16
                                implicitHeight: badgeRow.implicitHeight + 8
                                radius: height / 2
                                antialiasing: true
                                color: Theme.windowBackground
                                border.width: 1
                                border.color: Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.5)
                                opacity: stage.pose.backup ? 1 : 0
                                scale: stage.pose.backup ? 1 : 0.9
                                Behavior on opacity {
                                    enabled: stage.allowsMotion
                                    SettleAnimation { duration: Theme.tutorialSpring }
                                }
                                Behavior on scale {
                                    enabled: stage.allowsMotion
                                    SettleAnimation { duration: Theme.tutorialSpring }
                                }
                                Row {
                                    id: badgeRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    Icon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: "checkmark.shield.fill"
                                        size: 11
                                        color: Theme.green
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: DeckTutorialCopy.backupFirst
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 11
                                        font.weight: Font.DemiBold
                                        color: Theme.green
                                    }
                                }
                            }
                        }
                    }
                }

                Item {
                    id: strip
                    width: parent.width
                    height: Theme.tutorialStripHeight

                    Row {
                        objectName: "demoControls"
                        anchors.centerIn: parent
                        spacing: 18
                        visible: stage.step <= DeckTutorial.Later
                        TutorialRoundControl {
                            objectName: "demoUndo"
                            symbol: "arrow.uturn.backward"
                            tint: stage.touch ? Theme.blue : Theme.orange
                            pressed: false
                            allowsMotion: stage.allowsMotion
                        }
                        TutorialRoundControl {
                            objectName: "demoSortOut"
                            symbol: "xmark"
                            tint: Theme.red
                            pressed: stage.step === DeckTutorial.SortOut && stage.pose.button
                            allowsMotion: stage.allowsMotion
                        }
                        TutorialRoundControl {
                            objectName: "demoLater"
                            symbol: "clock.arrow.circlepath"
                            tint: stage.touch ? Theme.orange : Theme.gray
                            pressed: stage.step === DeckTutorial.Later && stage.pose.button
                            allowsMotion: stage.allowsMotion
                        }
                        TutorialRoundControl {
                            objectName: "demoKeep"
                            symbol: "checkmark"
                            tint: Theme.green
                            pressed: stage.step === DeckTutorial.Keep && stage.pose.button
                            allowsMotion: stage.allowsMotion
                        }
                    }

                    TutorialCounterPill {
                        objectName: "demoCounter"
                        anchors.centerIn: parent
                        visible: stage.step === DeckTutorial.Edits
                        count: stage.pose.counter
                        platform: stage.platform
                        highlighted: stage.pose.counter >= 1
                        grows: true
                        allowsMotion: stage.allowsMotion
                    }

                    Row {
                        anchors.centerIn: parent
                        spacing: 10
                        visible: stage.step === DeckTutorial.Apply
                        TutorialCounterPill {
                            anchors.verticalCenter: parent.verticalCenter
                            count: 1
                            platform: stage.platform
                            highlighted: true
                            grows: false
                            allowsMotion: stage.allowsMotion
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrow.right"
                            size: 12
                            color: Theme.secondaryLabel
                        }
                        Rectangle {
                            id: applyButton
                            objectName: "demoApply"
                            readonly property bool active: stage.pose.applyActive
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: applyRow.implicitWidth + 2 * Theme.tutorialPillPadding
                            implicitHeight: Theme.tutorialPillHeight
                            radius: height / 2
                            antialiasing: true
                            color: Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, active ? 1 : 0.55)
                            scale: active ? 1.06 : 1
                            Behavior on scale {
                                enabled: stage.allowsMotion
                                SettleAnimation { duration: Theme.tutorialSpring }
                            }
                            Row {
                                id: applyRow
                                anchors.centerIn: parent
                                spacing: 5
                                Icon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "checkmark.circle.fill"
                                    size: 13
                                    color: "#ffffff"
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: DeckTutorialCopy.applyButton(1)
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: "#ffffff"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
