pragma Singleton
import QtQuick

// Every size, colour, radius, font and duration the views use. Import the
// module and read the singleton; never repeat a number in a view:
//
//   import TavrinUI
//   Label {
//       color: Theme.secondaryLabel
//       font.family: Theme.fontFamily
//       font.pixelSize: Theme.calloutSize      // or: font: Theme.callout
//   }
//   Rectangle { radius: Theme.buttonRadius; color: Theme.fill }
//   Behavior on opacity { NumberAnimation { duration: Theme.durationStandard } }
//
// Brand colours live in the `Brand` singleton (Brand.violet, Brand.gradientStops);
// icons are `Icon { name: "star.fill" }`; reduce motion is MotionPreference.reduceMotion.
// Sizes are logical pixels (the same numbers as points on the Mac).
//
// Files of this module live in subfolders (kit/, deck/, ...): each one says
// `import TavrinUI` itself, or it sees neither the module's C++ types nor its
// singletons. QML singletons are the exception: one that imports the module
// makes a cyclic dependency, so Theme and Brand import only QtQuick. New .qml
// files are picked up by the build on their own; a file starting with
// "pragma Singleton" becomes a singleton.
QtObject {
    id: theme

    // Dark or light follows the system palette; tests and previews may set it.
    readonly property SystemPalette systemPalette: SystemPalette { colorGroup: SystemPalette.Active }
    property bool dark: systemPalette.window.hslLightness < 0.5
    // The platform's glass look (newer macOS) or the bordered one. Both are built;
    // this platform uses the bordered branch.
    property bool usesGlass: false

    // Fonts: Inter when installed, otherwise the system's sans (fontconfig falls back).
    readonly property string fontFamily: "Inter"
    readonly property string monoFamily: "monospace"
    // Counts and times whose digits must line up: a UI face whose figures are
    // equal-width by default (Qt cannot switch Inter's tabular figures on).
    readonly property string digitsFamily: "Roboto"

    // Text sizes of the desktop's text styles.
    readonly property int largeTitleSize: 26
    readonly property int title1Size: 22
    readonly property int title2Size: 17
    readonly property int title3Size: 15
    readonly property int headlineSize: 13
    readonly property int bodySize: 13
    readonly property int calloutSize: 12
    readonly property int subheadlineSize: 11
    readonly property int footnoteSize: 10
    readonly property int captionSize: 10
    readonly property int caption2Size: 10

    readonly property font largeTitle: Qt.font({ family: fontFamily, pixelSize: largeTitleSize })
    readonly property font title1: Qt.font({ family: fontFamily, pixelSize: title1Size })
    readonly property font title2: Qt.font({ family: fontFamily, pixelSize: title2Size })
    readonly property font title3: Qt.font({ family: fontFamily, pixelSize: title3Size })
    readonly property font headline: Qt.font({ family: fontFamily, pixelSize: headlineSize, weight: Font.DemiBold })
    readonly property font body: Qt.font({ family: fontFamily, pixelSize: bodySize })
    readonly property font callout: Qt.font({ family: fontFamily, pixelSize: calloutSize })
    readonly property font subheadline: Qt.font({ family: fontFamily, pixelSize: subheadlineSize })
    readonly property font footnote: Qt.font({ family: fontFamily, pixelSize: footnoteSize })
    readonly property font caption: Qt.font({ family: fontFamily, pixelSize: captionSize })
    readonly property font caption2: Qt.font({ family: fontFamily, pixelSize: caption2Size })
    readonly property font monospaced: Qt.font({ family: monoFamily, pixelSize: calloutSize })
    readonly property font bodySemibold: Qt.font({ family: fontFamily, pixelSize: bodySize, weight: Font.DemiBold })
    readonly property font calloutMedium: Qt.font({ family: fontFamily, pixelSize: calloutSize, weight: Font.Medium })
    readonly property font title2Semibold: Qt.font({ family: fontFamily, pixelSize: title2Size, weight: Font.DemiBold })
    readonly property font title3Semibold: Qt.font({ family: fontFamily, pixelSize: title3Size, weight: Font.DemiBold })
    readonly property font subheadlineSemibold: Qt.font({ family: fontFamily, pixelSize: subheadlineSize, weight: Font.DemiBold })
    // The rounded design of large display text (the product's name, the welcome headline).
    readonly property string roundedFamily: fontFamily

    // Semantic colours, the desktop's values for each appearance.
    readonly property color windowBackground: dark ? "#1e1e1e" : "#ececec"
    readonly property color underPageBackground: dark ? "#282828" : "#e3e3e3"
    readonly property color controlBackground: dark ? "#1e1e1e" : "#ffffff"
    readonly property color label: dark ? Qt.rgba(1, 1, 1, 0.85) : Qt.rgba(0, 0, 0, 0.85)
    readonly property color primaryLabel: dark ? "#ffffff" : "#000000"
    readonly property color secondaryLabel: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color tertiaryLabel: dark ? Qt.rgba(1, 1, 1, 0.25) : Qt.rgba(0, 0, 0, 0.26)
    readonly property color quaternaryLabel: dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
    readonly property color separator: dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
    readonly property color fill: dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.05)
    readonly property color secondaryFill: dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.04)
    // Brand.violet; singletons of the module do not import one another.
    readonly property color accent: Qt.rgba(0.47, 0.18, 0.88, 1)
    readonly property color green: dark ? "#32d74b" : "#28cd41"
    readonly property color orange: dark ? "#ff9f0a" : "#ff9500"
    readonly property color red: dark ? "#ff453a" : "#ff3b30"
    readonly property color yellow: dark ? "#ffd60a" : "#ffcc00"
    readonly property color blue: dark ? "#0a84ff" : "#007aff"
    readonly property color purple: dark ? "#bf5af2" : "#af52de"
    readonly property color gray: dark ? "#98989d" : "#8e8e93"
    // Materials: translucent fills over what lies behind.
    readonly property color ultraThinMaterial: dark ? Qt.rgba(0.16, 0.16, 0.17, 0.55) : Qt.rgba(0.97, 0.97, 0.97, 0.55)
    readonly property color thinMaterial: dark ? Qt.rgba(0.16, 0.16, 0.17, 0.7) : Qt.rgba(0.97, 0.97, 0.97, 0.7)
    readonly property color regularMaterial: dark ? Qt.rgba(0.16, 0.16, 0.17, 0.82) : Qt.rgba(0.97, 0.97, 0.97, 0.82)
    readonly property color thickMaterial: dark ? Qt.rgba(0.24, 0.24, 0.25, 0.95) : Qt.rgba(1, 1, 1, 0.95)
    readonly property color popoverBackground: dark ? "#2a2a2c" : "#f6f6f6"

    // Radii.
    readonly property real buttonRadius: 8       // ButtonShape.background
    readonly property real smallRadius: 6
    readonly property real cardRadius: 18
    readonly property real panelRadius: 12
    readonly property real popoverArrowSize: 8

    // Controls.
    readonly property real controlHeight: 24     // regular control size
    readonly property real controlHeightLarge: 30
    readonly property real buttonPaddingH: 12
    readonly property real buttonLabelSpacing: 8
    readonly property real iconSize: 16

    // Spacing.
    readonly property real spacingXS: 4
    readonly property real spacingS: 8
    readonly property real spacingM: 12
    readonly property real spacingL: 16
    readonly property real spacingXL: 24

    // Layout classes and card metrics (computed by TavrinLayoutRoot and CardMetrics).
    readonly property real shortHeightLimit: 520
    readonly property real regularMinWidth: 820
    readonly property real defaultCardWidth: 560
    readonly property real defaultArtworkSize: 240
    readonly property real minCardWidth: 520
    readonly property real landscapeMaxCardWidth: 780
    readonly property real largePortraitMaxCardWidth: 760

    // Window.
    readonly property real windowWidth: 1340
    readonly property real windowHeight: 900
    readonly property real windowMinWidth: 1040
    readonly property real windowMinHeight: 800

    // The swipe deck: its column, stack, action bar, stamps and overlays.
    readonly property real deckMaxWidth: 1000
    readonly property real deckStackInset: 4             // per level of depth, each side
    readonly property real deckStackToBarSpacing: 20
    readonly property real deckActionButtonSize: 56
    readonly property real deckActionBarSpacing: 28
    readonly property real deckActionSymbolSize: 22
    readonly property real deckCompactHeaderHeight: 900  // below it the cards use the compact header
    readonly property real stampRadius: 10
    readonly property real stampBorderWidth: 3
    readonly property int stampFontSize: 24
    readonly property real overlayRadius: 16
    readonly property real lockCardWidth: 400
    readonly property real lockCardPadding: 28
    readonly property real helpCardMaxWidth: 640
    readonly property real noticeMaxWidth: 560
    readonly property real noticeRadius: 12

    // The deck tutorial: its card over the dimmed deck and the demo stage.
    readonly property real tutorialCardRadius: 16
    readonly property real tutorialCardMaxWidthMac: 460
    readonly property real tutorialCardMaxWidthPhone: 440
    readonly property real tutorialCardMaxWidthPad: 480
    readonly property real tutorialCardMaxWidthSideBySide: 700
    readonly property real tutorialCardPadding: 24
    readonly property real tutorialCardPaddingCompact: 18
    readonly property real tutorialCardOuterPadding: 16
    readonly property real tutorialSpacing: 20
    readonly property real tutorialSpacingCompact: 14
    readonly property real tutorialHeaderSpacing: 6
    readonly property real tutorialDimOpacity: 0.22
    readonly property real tutorialShadowOpacity: 0.3
    readonly property real tutorialShadowRadius: 24
    readonly property real tutorialShadowOffset: 8
    readonly property real tutorialCompactHeightLimit: 600  // below it the card is compact
    readonly property real tutorialSideBySideMinWidth: 600
    readonly property real tutorialSideBySideAspect: 1.3
    readonly property real tutorialDemoSideWidth: 300
    readonly property real tutorialDotHeight: 5
    readonly property real tutorialDotWidth: 12
    readonly property real tutorialDotWidthCurrent: 26
    readonly property real tutorialDotSpacing: 5
    readonly property real tutorialButtonSpacing: 10
    readonly property real tutorialStageHeight: 272
    readonly property real tutorialStageRadius: 12
    readonly property real tutorialStageFillOpacity: 0.04
    readonly property real tutorialStageScaleCompactSideBySide: 0.8
    readonly property real tutorialStageScaleCompact: 0.72
    readonly property real tutorialCardAreaHeight: 196
    readonly property real tutorialStripHeight: 36
    readonly property real tutorialMiniCardWidth: 160
    readonly property real tutorialMiniCardRadius: 14
    readonly property real tutorialMiniCoverSize: 76
    readonly property real tutorialMiniCoverRadius: 10
    readonly property real tutorialRoundControlSize: 34
    readonly property real tutorialPillHeight: 30
    readonly property real tutorialPillPadding: 14
    readonly property int tutorialHeaderFade: 200
    readonly property int tutorialDotsDuration: 200
    readonly property int tutorialOverlayFade: 250
    // Critically damped springs, as their settling time.
    readonly property int tutorialSpring: 300
    readonly property int tutorialControlSpring: 250
    // The demo redraws at most 60 times a second.
    readonly property real tutorialFrameInterval: 1 / 60

    // The main window's title bar: its tab capsule and the capsules of its items.
    readonly property real titleBarHeight: 52
    readonly property real toolbarPillHeight: 34
    readonly property real toolbarPillPadding: 14
    readonly property real toolbarPillFillOpacity: 0.6
    readonly property real tabSwitcherInset: 3
    readonly property real tabSwitcherSpacing: 2
    readonly property real tabPaddingH: 16
    // Status dots: 9 pt, a pulse through 1.0 and 0.35 every 0.6 s.
    readonly property real statusItemSpacing: 6
    readonly property real statusDotSize: 9
    readonly property int statusPulseDuration: 600
    readonly property real statusPulseLowOpacity: 0.35
    readonly property int statusPulseFrameInterval: 100
    // Popover rows and small controls.
    readonly property real infoRowSpacing: 10
    readonly property real rowButtonMinWidth: 160
    readonly property real smallSpinner: 16
    readonly property real captionLineHeight: 13
    readonly property int tooltipDelay: 500
    // How long a row must keep still under a resting pointer before its delete button takes a click.
    readonly property int rowDeleteSettleDelay: 400

    // The library health panel: its ring, cards, rows and sheet.
    readonly property real healthRingSize: 148
    readonly property real healthRingLineWidth: 14
    readonly property int healthRingScoreSize: 46
    readonly property real healthRingLineSpacing: -2
    readonly property real healthCardRadius: 16
    readonly property real healthCardPadding: 14
    readonly property real healthContentMaxWidth: 860
    readonly property real healthContentPadding: 20
    readonly property real healthPartSpacing: 22
    readonly property real healthHeaderPaddingV: 12
    readonly property real healthListSpacing: 10
    readonly property real healthSummarySpacing: 24
    readonly property real healthSummaryNarrowSpacing: 14
    readonly property real healthSummaryMinWidth: 240
    readonly property real healthPillarMinWidth: 200
    readonly property real healthLabelIconWidth: 18
    readonly property real healthLabelSpacing: 6
    readonly property real healthCardSpacing: 8
    readonly property real healthPillarSpacing: 12
    readonly property real healthRowSpacing: 12
    readonly property real healthSummaryColumnSpacing: 6
    readonly property real healthBarHeight: 6
    readonly property real healthBadgeSize: 30
    readonly property int healthRankSize: 14
    readonly property int healthBadgeSymbolSize: 13
    readonly property real healthRowPaddingH: 12
    readonly property real healthRowPaddingV: 10
    readonly property real healthRowTextMinWidth: 200
    readonly property real healthRowNarrowIndent: 42
    readonly property real healthDividerIndent: 54
    readonly property real healthHintMaxWidth: 240
    readonly property real healthLevelBadgePaddingH: 10
    readonly property real healthLevelBadgePaddingV: 4
    readonly property real healthEmptyPadding: 32
    readonly property real healthDividerOpacity: 0.35
    readonly property real healthHeaderDividerOpacity: 0.4
    readonly property real healthCardFillOpacity: 0.85
    readonly property real healthBadgeFillOpacity: 0.16

    // The setup assistant and the best-practices guide.
    readonly property real wizardHeaderMarkSize: 30
    readonly property real wizardDotSpacing: 5
    readonly property real wizardDotHeight: 5
    readonly property real wizardDotWidth: 12
    readonly property real wizardDotCurrentWidth: 26
    readonly property int wizardStepDuration: 200
    readonly property real wizardContentPaddingH: 24
    readonly property real wizardContentPaddingV: 20
    readonly property real wizardContentMaxWidth: 900
    readonly property real wizardFooterSpacing: 10
    readonly property real wizardFooterButtonMinWidth: 150
    readonly property real wizardPrimaryButtonMinWidth: 162
    readonly property real wizardFooterMinGap: 8
    readonly property real welcomeMarkSize: 84
    readonly property real welcomeLeadMaxWidth: 640
    readonly property real welcomeCardMinWidth: 180
    readonly property real welcomeCardStackedWidth: 420
    readonly property real analysisSpacing: 18
    readonly property real analysisGraphicSize: 200
    readonly property real analysisRingsDiameter: 190
    readonly property real analysisScoreRingSize: 150
    readonly property real analysisSymbolSize: 44
    readonly property real analysisDetailMaxWidth: 520
    readonly property real libraryStepSpacing: 20
    readonly property real libraryRingSize: 140
    readonly property real libraryDetailsMinWidth: 260
    readonly property real templateCardMinWidth: 190
    readonly property real chipSpacing: 5
    readonly property real chipPaddingH: 10
    readonly property real chipPaddingV: 4
    readonly property real practicesMaxWidth: 900
    readonly property real practicesGridSpacing: 14
    readonly property real practicesCellMinWidth: 300
    readonly property real practicesCellMaxWidth: 520
    readonly property real practicesIconWidth: 20

    // Durations in milliseconds.
    readonly property int durationFast: 150
    readonly property int durationStandard: 250
    readonly property int durationSlow: 350
    // The ambient background's cross-fade and the pruning of faded layers.
    readonly property int ambientFadeDuration: 900
    readonly property int ambientPruneDelay: 1050
    // The library illustration's change of link state.
    readonly property int linkAnimationDuration: 350
    // The timelines of decorative motion redraw at most this often.
    readonly property int decorativeFrameInterval: 33

    // The deck's motion: overlays fade, the stack settles, a card springs back.
    readonly property int durationDeckOverlay: 200
    readonly property int durationHelpOverlay: 150
    readonly property int durationStackSpring: 300
    readonly property int durationSpringBack: 500
    // Filter bar above the deck: omnibox, suggestion panel, chips, popovers.
    readonly property real filterBarSpacing: 8
    readonly property real omniboxPanelOffset: 40
    readonly property real omniboxPanelMinWidth: 320
    readonly property real omniboxPanelRadius: 10
    readonly property real omniboxPanelPadding: 6
    readonly property real omniboxRowRadius: 6
    readonly property real omniboxSymbolBox: 16
    readonly property real omniboxShadowRadius: 14
    readonly property real omniboxShadowOffset: 6
    readonly property real omniboxShadowOpacity: 0.25
    readonly property real filterChipHeight: 28
    readonly property real filterChipLabelMaxWidth: 240
    readonly property real filterChipSwatch: 10
    readonly property real filterBadgeSize: 18
    readonly property real filterPopoverPadding: 14
    readonly property real filterPopoverSpacing: 10
    readonly property real filterDatePickerWidth: 240
    readonly property real filterStepperLabelWidth: 36
    readonly property int durationFilterBar: 150

    // The tag manager: its window, header, banner, grid and category cards.
    readonly property real tagManagerMinWidth: 760
    readonly property real tagManagerMinHeight: 560
    readonly property real tagManagerIdealWidth: 1120
    readonly property real tagManagerIdealHeight: 720
    readonly property real tagManagerPadding: 20
    readonly property real tagManagerDividerOpacity: 0.4
    readonly property real tagManagerBannerOpacity: 0.12
    readonly property real tagManagerBannerVerticalSpacing: 10
    readonly property real tagManagerBannerTitleSpacing: 2
    readonly property real tagManagerEmptySpacing: 10
    readonly property real tagManagerEmptyPadding: 32
    readonly property real tagManagerIconLarge: 34
    readonly property real tagCardRadius: 16
    readonly property real tagCardBackgroundOpacity: 0.85
    readonly property real tagCardDividerOpacity: 0.5
    readonly property real tagCardHeaderPaddingV: 10
    readonly property real tagCardHeaderButton: 24
    readonly property real tagCardBadgePaddingH: 8
    readonly property real tagCardBadgePaddingV: 3
    readonly property real tagCardBadgeFillOpacity: 0.6
    readonly property real tagRowMinHeight: 30
    readonly property real tagRowButton: 22
    readonly property real tagRowGripWidth: 16
    readonly property real tagChipPaddingH: 10
    readonly property real tagChipSpacing: 5
    readonly property real tagNewDotSize: 5
    readonly property real tagInsertionMarkHeight: 2
    readonly property real tagInsertionMarkInset: 10
    readonly property real tagAddRowMinHeight: 36
    readonly property real tagErrorPaddingH: 14
    readonly property real tagErrorPaddingBottom: 10
    readonly property real tagEditorMinWidth: 80
    readonly property real tagChipMinWidth: 40
}
