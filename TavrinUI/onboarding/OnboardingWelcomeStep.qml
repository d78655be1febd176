pragma ComponentBehavior: Bound
import QtQuick
import TavrinUI

// Step 1: how Tavrin treats the library, three cards, and the
// usage-statistics question when the host asks it.
Column {
    id: root

    required property OnboardingWizardModel wizard
    readonly property bool cardsSideBySide: 3 * Theme.welcomeCardMinWidth + 2 * Theme.spacingM <= width

    spacing: Theme.healthPartSpacing

    Item { width: 1; height: Theme.spacingS - root.spacing > 0 ? Theme.spacingS - root.spacing : 0 }
    BrandMark {
        anchors.horizontalCenter: parent.horizontalCenter
        size: Theme.welcomeMarkSize
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, Theme.welcomeLeadMaxWidth)
        horizontalAlignment: Text.AlignHCenter
        text: OnboardingCopy.welcomeLead
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.title3
        color: Theme.label
    }
    Grid {
        id: cards
        objectName: "welcomeCards"
        anchors.horizontalCenter: parent.horizontalCenter
        columns: root.cardsSideBySide ? 3 : 1
        spacing: root.cardsSideBySide ? Theme.spacingM : Theme.healthListSpacing
        readonly property real cardWidth: root.cardsSideBySide ? (root.width - 2 * Theme.spacingM) / 3
                                                               : Math.min(root.width, Theme.welcomeCardStackedWidth)
        Repeater {
            model: OnboardingCopy.welcomeCards
            delegate: SafetyCard {
                required property var modelData
                width: cards.cardWidth
                systemImage: modelData.systemImage
                title: modelData.title
                text: modelData.text
            }
        }
    }
    TelemetryConsentCard {
        objectName: "consentCard"
        offersLater: true
        visible: root.wizard.asksTelemetry
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, Theme.welcomeLeadMaxWidth)
        choice: root.wizard.telemetryConsent
        showsHint: true
        onChoose: share => root.wizard.chooseTelemetryConsent(share)
        onLater: root.wizard.deferTelemetryQuestion()
        onVisibleChanged: if (visible) root.wizard.telemetryQuestionShown()
        Component.onCompleted: if (visible) root.wizard.telemetryQuestionShown()
    }
}
