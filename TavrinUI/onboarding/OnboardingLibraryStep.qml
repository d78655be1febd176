pragma ComponentBehavior: Bound
import QtQuick
import TavrinUI

// Step 3: the score, the level with its advice, and the three biggest gaps.
// It only shows; fixes live in the library health panel.
Item {
    id: root

    required property OnboardingWizardModel wizard
    readonly property var report: wizard.reportValue
    readonly property bool hasReport: report !== undefined && report !== null && wizard.reportTrackCount > 0
    readonly property var gaps: hasReport ? OnboardingCopy.libraryGaps(report) : []

    implicitHeight: hasReport ? summary.implicitHeight : placeholder.implicitHeight

    // No report yet (or an empty one).
    Column {
        id: placeholder
        objectName: "libraryPlaceholder"
        visible: !root.hasReport
        width: root.width
        topPadding: Theme.healthEmptyPadding
        bottomPadding: Theme.healthEmptyPadding
        spacing: Theme.healthListSpacing
        // A library still being analysed says so, not that none is loaded.
        readonly property bool analysing: root.wizard.hasLibrary && (root.report === undefined || root.report === null)
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "tray"
            size: Theme.largeTitleSize
            color: Theme.secondaryLabel
        }
        Text {
            objectName: "placeholderTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: placeholder.analysing ? OnboardingCopy.analysisRunning : OnboardingCopy.analysisNoLibrary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.title3Semibold
            color: Theme.label
        }
        Text {
            width: parent.width - 2 * Theme.healthEmptyPadding
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: placeholder.analysing ? OnboardingCopy.analysisRunningDetail : OnboardingCopy.analysisNoLibraryDetail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.body
            color: Theme.secondaryLabel
        }
    }

    Column {
        id: summary
        visible: root.hasReport
        width: root.width
        spacing: Theme.libraryStepSpacing

        Item {
            id: scoreHeader
            objectName: "libraryScoreHeader"
            readonly property bool wide: Theme.libraryRingSize + Theme.healthSummarySpacing
                                         + Math.max(Theme.libraryDetailsMinWidth, details.naturalWidth) <= width
            width: summary.width
            height: wide ? Math.max(ring.height, details.height)
                         : ring.height + Theme.healthSummaryNarrowSpacing + details.height
            HealthScoreRing {
                id: ring
                objectName: "libraryRing"
                width: Theme.libraryRingSize
                height: Theme.libraryRingSize
                score: root.hasReport ? root.wizard.reportScore : 0
                x: scoreHeader.wide ? 0 : (scoreHeader.width - width) / 2
                y: scoreHeader.wide ? (scoreHeader.height - height) / 2 : 0
            }
            Column {
                id: details
                readonly property real naturalWidth: Math.max(badge.width, lead.implicitWidth, count.implicitWidth)
                spacing: Theme.spacingS
                width: scoreHeader.wide ? scoreHeader.width - ring.width - Theme.healthSummarySpacing
                                        : Math.max(Theme.libraryDetailsMinWidth, scoreHeader.width)
                x: scoreHeader.wide ? ring.width + Theme.healthSummarySpacing : (scoreHeader.width - width) / 2
                y: scoreHeader.wide ? (scoreHeader.height - height) / 2 : ring.height + Theme.healthSummaryNarrowSpacing
                Item {
                    width: parent.width
                    height: badge.height
                    Item {
                        id: badge
                        x: scoreHeader.wide ? 0 : (parent.width - width) / 2
                        width: badgeText.implicitWidth + 2 * Theme.healthLevelBadgePaddingH
                        height: badgeText.implicitHeight + 2 * Theme.healthLevelBadgePaddingV
                        BrandGradient { anchors.fill: parent; radius: height / 2 }
                        Text {
                            id: badgeText
                            objectName: "levelBadge"
                            anchors.centerIn: parent
                            text: root.hasReport ? OnboardingCopy.levelBadge(root.report) : ""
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
                    id: lead
                    objectName: "libraryLead"
                    width: parent.width
                    horizontalAlignment: scoreHeader.wide ? Text.AlignLeft : Text.AlignHCenter
                    text: root.hasReport ? OnboardingCopy.libraryLead(root.report) : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.title3Size
                    font.weight: Font.Medium
                    color: Theme.label
                }
                Text {
                    id: count
                    width: parent.width
                    horizontalAlignment: scoreHeader.wide ? Text.AlignLeft : Text.AlignHCenter
                    text: root.hasReport ? OnboardingCopy.trackCount(root.report) : ""
                    textFormat: Text.PlainText
                    font: Theme.callout
                    color: Theme.secondaryLabel
                }
            }
        }

        Column {
            objectName: "libraryGaps"
            width: summary.width
            spacing: Theme.healthListSpacing
            FixedIconLabel {
                text: OnboardingCopy.libraryLeversTitle
                symbol: "bolt.fill"
                uppercase: true
            }
            Rectangle {
                objectName: "noGaps"
                visible: root.gaps.length === 0
                width: parent.width
                height: visible ? noGapsLabel.implicitHeight + 2 * Theme.healthCardPadding : 0
                radius: Theme.healthCardRadius
                color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g,
                               Theme.underPageBackground.b, Theme.healthCardFillOpacity)
                border.width: 1
                border.color: Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.06)
                FixedIconLabel {
                    id: noGapsLabel
                    x: Theme.healthCardPadding
                    anchors.verticalCenter: parent.verticalCenter
                    text: OnboardingCopy.libraryNoLevers
                    symbol: "checkmark.circle.fill"
                    font: Theme.callout
                    color: Theme.green
                }
            }
            Rectangle {
                objectName: "gapRows"
                visible: root.gaps.length > 0
                width: parent.width
                height: visible ? gapColumn.implicitHeight : 0
                radius: Theme.healthCardRadius
                color: Qt.rgba(Theme.underPageBackground.r, Theme.underPageBackground.g,
                               Theme.underPageBackground.b, Theme.healthCardFillOpacity)
                border.width: 1
                border.color: Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.45)
                Column {
                    id: gapColumn
                    width: parent.width
                    Repeater {
                        model: root.gaps
                        delegate: Column {
                            id: gap
                            required property var modelData
                            required property int index
                            objectName: "gap_" + modelData.id
                            width: gapColumn.width
                            Rectangle {
                                objectName: "rowDivider"
                                visible: gap.index > 0
                                x: Theme.healthDividerIndent
                                width: parent.width - x
                                height: 1
                                color: Theme.separator
                                opacity: Theme.healthDividerOpacity
                            }
                            Item {
                                width: parent.width
                                height: gapTexts.implicitHeight + 2 * Theme.healthRowPaddingV
                                Accessible.role: Accessible.StaticText
                                Accessible.name: gap.modelData.title + ". " + gap.modelData.detail
                                Rectangle {
                                    x: Theme.healthRowPaddingH
                                    y: Theme.healthRowPaddingV
                                    width: Theme.healthBadgeSize
                                    height: Theme.healthBadgeSize
                                    radius: width / 2
                                    color: Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.18)
                                    Text {
                                        anchors.centerIn: parent
                                        text: String(gap.modelData.rank)
                                        textFormat: Text.PlainText
                                        font.family: Theme.roundedFamily
                                        font.pixelSize: Theme.healthRankSize
                                        font.weight: Font.Bold
                                        color: Brand.violet
                                    }
                                }
                                Column {
                                    id: gapTexts
                                    x: Theme.healthRowPaddingH + Theme.healthBadgeSize + Theme.healthRowSpacing
                                    y: Theme.healthRowPaddingV
                                    width: parent.width - x - Theme.healthRowPaddingH
                                    spacing: 2
                                    Text {
                                        width: parent.width
                                        text: gap.modelData.title
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.subheadlineSize
                                        font.weight: Font.Medium
                                        color: Theme.label
                                    }
                                    Text {
                                        width: parent.width
                                        text: gap.modelData.detail
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Theme.caption
                                        color: Theme.secondaryLabel
                                    }
                                    Text {
                                        width: parent.width
                                        visible: gap.modelData.explanation !== ""
                                        text: gap.modelData.explanation
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Theme.caption
                                        color: Theme.tertiaryLabel
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Text {
            width: summary.width
            text: OnboardingCopy.libraryFootnote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption
            color: Theme.secondaryLabel
        }
    }
}
