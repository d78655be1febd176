import QtQuick
import QtQuick.Controls
import TavrinUI

// The library health panel: the score ring with its level, the three pillar
// cards, the biggest gaps and every finding by pillar, each with its Fix
// button. It shows the report it is given and reports what the user chose.
Control {
    id: root

    // A HealthReport, or null while none has been made.
    property var report: null
    // Whether there is a close handler: then the header has "Done".
    property bool closable: false

    // The Fix button of the finding with this id was pressed.
    signal action(string findingId)
    signal close()

    readonly property alias viewModel: healthModel

    LibraryHealthViewModel {
        id: healthModel
        report: root.report
    }

    padding: 0
    focus: true
    Keys.onEscapePressed: event => {
        if (!root.closable) {
            event.accepted = false
            return
        }
        root.close()
    }

    // The background of the finding lists and of the all-good label.
    component CardBackground: Rectangle {
        property bool prominent: false
        radius: Theme.healthCardRadius
        color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g, Theme.underPageBackground.b,
                       Theme.healthCardFillOpacity)
        border.width: 1
        border.color: prominent ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.45)
                                : Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.06)
    }

    // Rows of one list on its card, a divider above every row but the first.
    component FindingList: Item {
        id: list
        required property HealthFindingListModel findings
        property bool prominent: false
        implicitHeight: rows.implicitHeight
        CardBackground {
            anchors.fill: parent
            prominent: list.prominent
        }
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: list.findings
                delegate: Column {
                    id: entry
                    required property string findingId
                    required property bool showsDivider
                    required property int rank
                    required property bool prominent
                    required property string severity
                    required property string title
                    required property string symbol
                    required property string detail
                    required property string explanation
                    required property var variantLines
                    required property bool showsButton
                    required property string actionTitle
                    required property string actionSymbol
                    required property string hintText
                    objectName: "finding_" + findingId
                    width: rows.width
                    Rectangle {
                        objectName: "rowDivider"
                        visible: entry.showsDivider
                        x: Theme.healthDividerIndent
                        width: parent.width - x
                        height: 1
                        color: Theme.separator
                        opacity: Theme.healthDividerOpacity
                    }
                    HealthFindingRow {
                        width: parent.width
                        rank: entry.rank
                        prominent: entry.prominent
                        severity: entry.severity
                        title: entry.title
                        symbol: entry.symbol
                        detail: entry.detail
                        explanation: entry.explanation
                        variantLines: entry.variantLines
                        showsButton: entry.showsButton
                        actionTitle: entry.actionTitle
                        actionSymbol: entry.actionSymbol
                        hintText: entry.hintText
                        onFix: root.action(entry.findingId)
                    }
                }
            }
        }
    }

    contentItem: Item {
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

            Loader {
                objectName: "reportContent"
                anchors.fill: parent
                active: healthModel.state === "report"
                sourceComponent: reportContent
            }
        }
    }

    Component {
        id: reportContent
        ScrollView {
            id: scroll
            objectName: "healthScroll"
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
                            readonly property real tallest: {
                                let h = 0
                                for (let i = 0; i < pillarRepeater.count; ++i)
                                    h = Math.max(h, pillarRepeater.itemAt(i).implicitHeight)
                                return h
                            }
                            Repeater {
                                id: pillarRepeater
                                model: pillarArea.wide ? healthModel.pillars : null
                                delegate: HealthPillarCard {
                                    width: pillarArea.cardWidth
                                    height: pillarRow.tallest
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
                                    width: pillarArea.width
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
                        FindingList {
                            width: parent.width
                            findings: healthModel.topRecommendations
                            prominent: true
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
                                width: content.width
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
                                    CardBackground {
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
                                FindingList {
                                    visible: !section.isEmpty
                                    width: parent.width
                                    findings: section.findings
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
