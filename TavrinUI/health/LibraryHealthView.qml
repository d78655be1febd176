pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI

// The library health panel: the score ring with its level, the three pillar
// cards, the biggest gaps and every finding by pillar, each with its Fix
// button. It shows the report it is given and reports what the user chose.
FocusScope {
    id: root

    // A HealthReport, or null while none has been made.
    property var report: null
    // Whether there is a close handler: then the header has "Done".
    property bool closable: false

    // The Fix button of the finding with this id was pressed.
    signal action(string findingId)
    signal close()

    readonly property alias viewModel: healthModel
    // What the delegates of the content read.
    readonly property real contentWidth: Math.min(Theme.healthContentMaxWidth, width) - 2 * Theme.healthContentPadding
    readonly property real pillarCardWidth: pillarArea.cardWidth
    readonly property real pillarRowHeight: pillarRow.tallest
    readonly property real pillarColumnWidth: pillarArea.width

    LibraryHealthViewModel {
        id: healthModel
        report: root.report
    }

    focus: true
    Keys.onEscapePressed: event => {
        if (!root.closable) {
            event.accepted = false
            return
        }
        root.close()
    }

    Item {
        anchors.fill: parent
        // Header: title, and "Done" when there is a close handler.
        Item {
            id: header
            objectName: "healthHeader"
            width: parent.width
            height: Math.max(titleLabel.implicitHeight, doneButton.visible ? doneButton.implicitHeight : 0)
                    + 2 * Theme.healthHeaderPaddingV
            FixedIconLabel {
                id: titleLabel
                x: Theme.healthContentPadding
                anchors.verticalCenter: parent.verticalCenter
                text: LibraryHealthCopy.title
                symbol: "heart.text.square"
                font: Theme.headline
                color: Theme.label
            }
            KitButton {
                id: doneButton
                objectName: "doneButton"
                visible: root.closable
                anchors.right: parent.right
                anchors.rightMargin: Theme.healthContentPadding
                anchors.verticalCenter: parent.verticalCenter
                text: LibraryHealthCopy.doneTitle
                onClicked: root.close()
            }
        }
        Rectangle {
            id: headerDivider
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: Theme.separator
            opacity: Theme.healthHeaderDividerOpacity
        }

        Item {
            id: body
            anchors.top: headerDivider.bottom
            anchors.bottom: parent.bottom
            width: parent.width

            Column {
                objectName: "analysingState"
                visible: healthModel.state === "analysing"
                anchors.centerIn: parent
                spacing: Theme.spacingM
                BusyIndicator {
                    objectName: "analysingSpinner"
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                }
                Text {
                    objectName: "analysingText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: LibraryHealthCopy.analyzing
                    textFormat: Text.PlainText
                    font: Theme.body
                    color: Theme.secondaryLabel
                }
            }

            Column {
                objectName: "emptyState"
                visible: healthModel.state === "empty"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 2 * Theme.healthEmptyPadding)
                spacing: Theme.healthListSpacing
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "music.note.list"
                    size: Theme.largeTitleSize
                    color: Theme.secondaryLabel
                }
                Text {
                    objectName: "emptyTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: LibraryHealthCopy.emptyTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.title3Semibold
                    color: Theme.label
                }
                Text {
                    objectName: "emptyMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: LibraryHealthCopy.emptyMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.body
                    color: Theme.secondaryLabel
                }
            }

            ScrollView {
            id: scroll
            objectName: "reportContent"
            anchors.fill: parent
            visible: healthModel.state === "report"
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            clip: true

            Item {
                width: scroll.availableWidth
                implicitHeight: content.implicitHeight + 2 * Theme.healthContentPadding

                Column {
                    id: content
                    objectName: "healthContent"
                    width: Math.min(Theme.healthContentMaxWidth, parent.width) - 2 * Theme.healthContentPadding
                    x: (parent.width - width) / 2
                    y: Theme.healthContentPadding
                    spacing: Theme.healthPartSpacing

                    // Score summary: ring beside the summary when that fits, else above it.
                    Item {
                        id: summary
                        objectName: "scoreSummary"
                        readonly property bool wide: ring.width + Theme.healthSummarySpacing
                                                     + Math.max(Theme.healthSummaryMinWidth, summaryColumn.naturalWidth)
                                                     <= width
                        width: content.width
                        height: wide ? Math.max(ring.height, summaryColumn.height)
                                     : ring.height + Theme.healthSummaryNarrowSpacing + summaryColumn.height

                        HealthScoreRing {
                            id: ring
                            objectName: "scoreRing"
                            score: healthModel.score
                            width: Theme.healthRingSize
                            height: Theme.healthRingSize
                            x: summary.wide ? 0 : (summary.width - width) / 2
                            y: summary.wide ? (summary.height - height) / 2 : 0
                        }
                        Column {
                            id: summaryColumn
                            readonly property real naturalWidth: Math.max(levelBadge.width, levelHint.implicitWidth,
                                                                          tracksText.implicitWidth)
                            spacing: Theme.healthSummaryColumnSpacing
                            width: summary.wide ? Math.max(Theme.healthSummaryMinWidth,
                                                           summary.width - ring.width - Theme.healthSummarySpacing)
                                                : Math.max(Theme.healthSummaryMinWidth, summary.width)
                            x: summary.wide ? ring.width + Theme.healthSummarySpacing : (summary.width - width) / 2
                            y: summary.wide ? (summary.height - height) / 2 : ring.height + Theme.healthSummaryNarrowSpacing

                            Item {
                                width: parent.width
                                height: levelBadge.height
                                Rectangle {
                                    id: levelBadge
                                    objectName: "levelBadge"
                                    x: summary.wide ? 0 : (parent.width - width) / 2
                                    width: levelText.implicitWidth + 2 * Theme.healthLevelBadgePaddingH
                                    height: levelText.implicitHeight + 2 * Theme.healthLevelBadgePaddingV
                                    radius: height / 2
                                    color: "transparent"
                                    BrandGradient {
                                        anchors.fill: parent
                                        radius: parent.radius
                                    }
                                    Text {
                                        id: levelText
                                        anchors.centerIn: parent
                                        text: healthModel.levelTitle
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.captionSize
                                        font.weight: Font.DemiBold
                                        font.capitalization: Font.AllUppercase
                                        color: "#ffffff"
                                    }
                                }
                            }
                            Text {
                                id: levelHint
                                objectName: "levelHint"
                                width: parent.width
                                horizontalAlignment: summary.wide ? Text.AlignLeft : Text.AlignHCenter
                                text: healthModel.levelHint
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.title3Semibold
                                color: Theme.label
                            }
                            Text {
                                id: tracksText
                                width: parent.width
                                horizontalAlignment: summary.wide ? Text.AlignLeft : Text.AlignHCenter
                                text: healthModel.tracksAnalyzed
                                textFormat: Text.PlainText
                                font: Theme.callout
                                color: Theme.secondaryLabel
                            }
                        }
                    }

                    // Pillar cards: side by side sharing the width when each gets 200, else stacked.
                    Item {
                        id: pillarArea
                        objectName: "pillarCards"
                        readonly property int cardCount: healthModel.pillars.count
                        readonly property bool wide: cardCount * Theme.healthPillarMinWidth
                                                     + Math.max(0, cardCount - 1) * Theme.healthPillarSpacing <= width
                        readonly property real cardWidth: wide ? (width - Math.max(0, cardCount - 1) * Theme.healthPillarSpacing)
                                                                 / Math.max(1, cardCount)
                                                               : width
                        width: content.width
                        height: wide ? pillarRow.height : pillarColumn.height

                        Row {
                            id: pillarRow
                            visible: pillarArea.wide
                            spacing: Theme.healthPillarSpacing
                            // Cards of one row share the height of the tallest.
                            readonly property real tallest: Array.from({ length: pillarRepeater.count },
                                (_, i) => pillarRepeater.itemAt(i)?.implicitHeight ?? 0).reduce((a, b) => Math.max(a, b), 0)
                            Repeater {
                                id: pillarRepeater
                                model: pillarArea.wide ? healthModel.pillars : null
                                delegate: HealthPillarCard {
                                    required property int index
                                    width: root.pillarCardWidth
                                    height: root.pillarRowHeight
                                }
                            }
                        }
                        Column {
                            id: pillarColumn
                            visible: !pillarArea.wide
                            spacing: Theme.healthListSpacing
                            Repeater {
                                model: pillarArea.wide ? null : healthModel.pillars
                                delegate: HealthPillarCard {
                                    required property int index
                                    width: root.pillarColumnWidth
                                }
                            }
                        }
                    }

                    // The biggest gaps, ranked.
                    Column {
                        objectName: "biggestGaps"
                        visible: healthModel.topRecommendations.count > 0
                        width: content.width
                        spacing: Theme.healthListSpacing
                        FixedIconLabel {
                            text: LibraryHealthCopy.biggestGapsTitle
                            symbol: "bolt.fill"
                            uppercase: true
                        }
                        HealthFindingList {
                            width: parent.width
                            findings: healthModel.topRecommendations
                            prominent: true
                            onFix: findingId => root.action(findingId)
                        }
                    }

                    // Every finding by pillar, foundation to polish.
                    Column {
                        objectName: "pillarSections"
                        width: content.width
                        spacing: Theme.healthPartSpacing
                        Repeater {
                            model: healthModel.sections
                            delegate: Column {
                                id: section
                                required property string pillarId
                                required property string title
                                required property string symbol
                                required property HealthFindingListModel findings
                                required property bool isEmpty
                                objectName: "section_" + pillarId
                                width: root.contentWidth
                                spacing: Theme.healthListSpacing
                                FixedIconLabel {
                                    text: section.title
                                    symbol: section.symbol
                                    uppercase: true
                                }
                                Item {
                                    objectName: "allGood"
                                    visible: section.isEmpty
                                    width: parent.width
                                    height: visible ? allGoodLabel.implicitHeight + 2 * Theme.healthCardPadding : 0
                                    HealthCardBackground {
                                        anchors.fill: parent
                                    }
                                    FixedIconLabel {
                                        id: allGoodLabel
                                        x: Theme.healthCardPadding
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: LibraryHealthCopy.allGoodMessage
                                        symbol: "checkmark.circle.fill"
                                        font: Theme.callout
                                        color: Theme.green
                                    }
                                }
                                HealthFindingList {
                                    visible: !section.isEmpty
                                    width: parent.width
                                    findings: section.findings
                                    onFix: findingId => root.action(findingId)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
}
