pragma ComponentBehavior: Bound
import QtQuick
import TavrinUI

// Step 2: the library being examined, then its score and finding count.
Column {
    id: root

    required property OnboardingWizardModel wizard
    readonly property bool showsReport: wizard.analysisSettled && wizard.reportValue !== undefined
                                        && wizard.reportValue !== null

    topPadding: Theme.spacingXL
    bottomPadding: Theme.spacingXL
    spacing: Theme.analysisSpacing

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Theme.analysisGraphicSize
        height: Theme.analysisGraphicSize
        PulseRings {
            objectName: "pulseRings"
            anchors.centerIn: parent
            visible: !root.showsReport && root.wizard.hasLibrary
            diameter: Theme.analysisRingsDiameter
            color: Brand.violet
        }
        HealthScoreRing {
            objectName: "analysisRing"
            anchors.centerIn: parent
            visible: root.showsReport
            width: Theme.analysisScoreRingSize
            height: Theme.analysisScoreRingSize
            score: root.showsReport ? root.wizard.reportScore : 0
        }
        Icon {
            objectName: "analysisSymbol"
            anchors.centerIn: parent
            visible: !root.showsReport
            name: root.wizard.hasLibrary ? "waveform.badge.magnifyingglass" : "tray"
            size: Theme.analysisSymbolSize
            color: Brand.violet
        }
    }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, Theme.analysisDetailMaxWidth)
        spacing: Theme.healthSummaryColumnSpacing
        Text {
            objectName: "analysisTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.showsReport ? OnboardingCopy.analysisDone(root.wizard.reportValue)
                                   : (root.wizard.hasLibrary ? OnboardingCopy.analysisRunning
                                                             : OnboardingCopy.analysisNoLibrary)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.title3Semibold
            color: Theme.label
        }
        Text {
            objectName: "analysisDetail"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.showsReport ? OnboardingCopy.analysisDoneDetail(root.wizard.reportValue)
                                   : (root.wizard.hasLibrary ? OnboardingCopy.analysisRunningDetail
                                                             : OnboardingCopy.analysisNoLibraryDetail)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.callout
            color: Theme.secondaryLabel
        }
    }
}
