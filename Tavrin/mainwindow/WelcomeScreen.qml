pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavrinUI
import Tavrin

// The first-run and blocker screen: the product, whether the library was
// found and rekordbox is closed, the one thing that blocks loading (with the
// action that resolves it) or the last load's failure, "Load Library", and
// the three steps of the workflow. A pure view: it asks through its signals.
Item {
    id: screen
    objectName: "welcomeScreen"

    // WelcomeViewModel.state.
    required property var screenState
    property string setupLog
    property bool showSetupLog: false

    signal load()
    signal setUpBridge()
    signal chooseDatabase()
    signal chooseBridgeFolder()
    signal sendFeedback()

    readonly property var metrics: MainWindowTexts.welcomeMetrics(width, height)
    readonly property string blocker: screenState.blocker
    readonly property bool hasBlocker: blocker !== ""

    readonly property var steps: [
        { title: MainWindowCopy.stepLoadTitle, text: MainWindowCopy.stepLoadText },
        { title: MainWindowCopy.stepSwipeTitle, text: MainWindowCopy.stepSwipeText },
        { title: MainWindowCopy.stepApplyTitle, text: MainWindowCopy.stepApplyText }
    ]

    onBlockerChanged: showSetupLog = screenState.logOpensByItself
    Component.onCompleted: showSetupLog = screenState.logOpensByItself

    function runCardAction(action) {
        if (action === "setUpBridge") screen.setUpBridge()
        else if (action === "chooseDatabase") screen.chooseDatabase()
        else if (action === "chooseBridgeFolder") screen.chooseBridgeFolder()
        else if (action === "sendFeedback") screen.sendFeedback()
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.height
        // Bounces only when the content is taller than the view.
        boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Item {
            id: page
            width: scroll.width
            height: Math.max(scroll.height, column.implicitHeight + 2 * screen.metrics.verticalPadding)

            ColumnLayout {
                id: column
                anchors.centerIn: parent
                width: Math.min(screen.metrics.maxWidth, parent.width - 2 * 28)
                spacing: screen.metrics.sectionSpacing

                // Hero.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: screen.metrics.heroSpacing
                    LibraryIllustration {
                        objectName: "welcomeIllustration"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.bottomMargin: screen.metrics.illustrationPadding
                        link: screen.screenState.illustration
                        zoom: screen.metrics.illustrationScale
                    }
                    Text {
                        Layout.fillWidth: true
                        text: MainWindowCopy.welcomeTitle
                        font.family: Theme.roundedFamily
                        font.pixelSize: screen.metrics.headlineSize
                        font.weight: Font.Bold
                        color: Theme.label
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                    }
                    Text {
                        Layout.fillWidth: true
                        text: MainWindowCopy.welcomeText
                        font: screen.metrics.subtitleLarge ? Theme.title2 : Theme.title3
                        color: Theme.secondaryLabel
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                }

                // Status.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 16

                    ColumnLayout {
                        objectName: "blockerColumn"
                        Layout.fillWidth: true
                        visible: screen.hasBlocker
                        spacing: 10
                        WelcomeCardView {
                            Layout.fillWidth: true
                            visible: screen.hasBlocker
                            card: screen.screenState.card
                            isDefaultAction: true
                            hasAction: screen.screenState.cardAction !== ""
                            onActionTriggered: screen.runCardAction(screen.screenState.cardAction)
                        }
                        CollapsibleLog {
                            objectName: "welcomeSetupLog"
                            Layout.fillWidth: true
                            visible: screen.setupLog !== "" && screen.screenState.blockerShowsLog
                            title: AppCopy.setupLog
                            log: screen.setupLog
                            expanded: screen.showSetupLog
                            onExpandedRequested: want => screen.showSetupLog = want
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        // Without a card nothing in it stretches: keep it centred.
                        Layout.alignment: Qt.AlignHCenter
                        visible: !screen.hasBlocker
                        spacing: Theme.spacingM
                        // One centred row when both fit the width, else one under the other.
                        Grid {
                            id: chips
                            Layout.alignment: Qt.AlignHCenter
                            spacing: Theme.spacingS
                            horizontalItemAlignment: Grid.AlignHCenter
                            columns: !closedChip.visible
                                     || foundChip.implicitWidth + spacing + closedChip.implicitWidth <= column.width ? 2 : 1
                            StatusChip {
                                id: foundChip
                                objectName: "libraryFoundChip"
                                systemImage: "checkmark.circle.fill"
                                tint: Theme.green
                                text: MainWindowCopy.libraryFound
                                helpText: screen.screenState.libraryPath
                            }
                            StatusChip {
                                id: closedChip
                                objectName: "rekordboxClosedChip"
                                visible: screen.screenState.showsClosedChip
                                systemImage: "checkmark.circle.fill"
                                tint: Theme.green
                                text: MainWindowCopy.rekordboxClosed
                            }
                        }
                        WelcomeCardView {
                            objectName: "stateCard"
                            Layout.fillWidth: true
                            visible: screen.screenState.hasCard && !screen.hasBlocker
                            card: screen.screenState.card
                            hasAction: screen.screenState.cardAction !== ""
                            onActionTriggered: screen.runCardAction(screen.screenState.cardAction)
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        spacing: Theme.spacingS
                        GlassProminentButton {
                            id: loadButton
                            objectName: "loadButton"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.minimumWidth: screen.metrics.buttonMinWidth
                            large: true
                            tint: Brand.violet
                            fontWeight: Font.DemiBold
                            font.pixelSize: screen.metrics.buttonLarge ? Theme.title3Size : Theme.bodySize
                            extraVerticalPadding: screen.metrics.buttonVerticalPadding
                            enabled: screen.screenState.loadEnabled
                            text: screen.screenState.loadLabel
                            systemImage: screen.screenState.isLoading ? "" : "arrow.down.doc"
                            leftPadding: screen.screenState.isLoading ? Theme.buttonPaddingH + Theme.smallSpinner + Theme.spacingS
                                                                : Theme.buttonPaddingH
                            ToolTip.visible: hovered
                            ToolTip.delay: Theme.tooltipDelay
                            ToolTip.text: MainWindowCopy.loadLibraryHint
                            // While loading it keeps its look but ignores clicks.
                            onClicked: if (!screen.screenState.isLoading) screen.load()
                            SmallSpinner {
                                anchors.verticalCenter: parent.verticalCenter
                                button: loadButton
                                running: screen.screenState.isLoading
                                visible: running
                                tint: "white"
                            }
                        }
                        Text {
                            objectName: "loadFooter"
                            Layout.fillWidth: true
                            text: screen.screenState.footer
                            font: Theme.callout
                            color: Theme.secondaryLabel
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                    }
                }

                // Steps.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: screen.metrics.stepsTopPadding
                    spacing: Theme.spacingM
                    Text {
                        Layout.leftMargin: 4
                        text: MainWindowCopy.whatHappensNext
                        font: Theme.subheadlineSemibold
                        color: Theme.secondaryLabel
                        Accessible.role: Accessible.Heading
                    }
                    WelcomeSurface {
                        Layout.fillWidth: true
                        implicitHeight: (screen.metrics.stepsInRow ? stepsRow.implicitHeight : stepsList.implicitHeight)
                                        + 2 * screen.metrics.stepsVerticalPadding
                        RowLayout {
                            id: stepsRow
                            visible: screen.metrics.stepsInRow
                            x: 12
                            y: screen.metrics.stepsVerticalPadding
                            width: parent.width - 24
                            spacing: 0
                            Repeater {
                                model: screen.steps
                                StepView {
                                    required property var modelData
                                    required property int index
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Layout.alignment: Qt.AlignTop
                                    number: index + 1
                                    title: modelData.title
                                    text: modelData.text
                                    large: screen.metrics.stepsLarge
                                }
                            }
                        }
                        ColumnLayout {
                            id: stepsList
                            visible: !screen.metrics.stepsInRow
                            x: 12
                            y: screen.metrics.stepsVerticalPadding
                            width: parent.width - 24
                            spacing: 14
                            Repeater {
                                model: screen.steps
                                StepView {
                                    required property var modelData
                                    required property int index
                                    Layout.fillWidth: true
                                    vertical: true
                                    number: index + 1
                                    title: modelData.title
                                    text: modelData.text
                                    large: screen.metrics.stepsLarge
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: screen.screenState.loadIsDefault && screen.screenState.loadEnabled && screen.visible
        onActivated: if (!screen.screenState.isLoading) screen.load()
    }
}
