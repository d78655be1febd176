pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TavrinUI

// The setup assistant: the backdrop, a header with the step's title and the
// step dots, the current step in a scrolling area and the footer's buttons.
// Every rule lives in the wizard model; this view binds and calls.
FocusScope {
    id: root

    required property OnboardingWizardModel wizard

    focus: true

    // Measured at full label size, so that shrinking stacked labels never
    // flips the arrangement back.
    readonly property real footerOneRowWidth: (backButton.visible ? backButton.fullWidth + Theme.wizardFooterSpacing : 0)
                                              + closeButton.fullWidth + Theme.wizardFooterMinGap
                                              + (skipButton.visible ? skipButton.fullWidth + Theme.wizardFooterSpacing : 0)
                                              + primaryButton.fullWidth + 2 * Theme.healthContentPadding

    Component.onCompleted: root.wizard.appeared()
    Component.onDestruction: if (root.wizard) root.wizard.disappeared()

    // Return is the primary button, Escape is "Close Assistant"; a text
    // field that takes them first (an own tag) keeps them.
    Keys.onReturnPressed: root.wizard.primaryAction()
    Keys.onEnterPressed: root.wizard.primaryAction()
    Keys.onEscapePressed: root.wizard.closeAssistant()

    MeshBackdrop {
        anchors.fill: parent
        style: "subtle"
    }

    Item {
        anchors.fill: parent
        Item {
            id: header
            objectName: "wizardHeader"
            width: parent.width
            height: Math.max(mark.height, titleBlock.implicitHeight) + 2 * Theme.healthHeaderPaddingV
            BrandMark {
                id: mark
                x: Theme.healthContentPadding
                anchors.verticalCenter: parent.verticalCenter
                size: Theme.wizardHeaderMarkSize
            }
            Column {
                id: titleBlock
                anchors.left: mark.right
                anchors.leftMargin: Theme.spacingM
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    objectName: "stepTitle"
                    text: root.wizard.stepTitle
                    textFormat: Text.PlainText
                    font: Theme.headline
                    color: Theme.label
                }
                Text {
                    objectName: "stepProgress"
                    text: root.wizard.progressText
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.secondaryLabel
                }
            }
            Row {
                objectName: "stepDots"
                anchors.right: parent.right
                anchors.rightMargin: Theme.healthContentPadding
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.wizardDotSpacing
                Accessible.role: Accessible.StaticText
                Accessible.name: root.wizard.progressText
                Repeater {
                    model: 5
                    delegate: Item {
                        id: dot
                        required property int index
                        readonly property bool reached: index + 1 <= root.wizard.step
                        width: index + 1 === root.wizard.step ? Theme.wizardDotCurrentWidth : Theme.wizardDotWidth
                        height: Theme.wizardDotHeight
                        Behavior on width { EaseInOutAnimation { duration: Theme.wizardStepDuration } }
                        BrandGradient {
                            anchors.fill: parent
                            radius: height / 2
                            visible: dot.reached
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            visible: !dot.reached
                            color: Qt.rgba(Theme.primaryLabel.r, Theme.primaryLabel.g, Theme.primaryLabel.b, 0.14)
                        }
                    }
                }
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

        ScrollView {
            id: scroll
            objectName: "wizardContent"
            anchors.top: headerDivider.bottom
            anchors.bottom: footerDivider.top
            width: parent.width
            contentWidth: availableWidth
            clip: true
            Item {
                width: scroll.availableWidth
                implicitHeight: stepLoader.implicitHeight + 2 * Theme.wizardContentPaddingV
                // The current step; the others are not built until shown.
                Item {
                    id: stepLoader
                    objectName: "stepLoader"
                    readonly property int step: root.wizard.step
                    width: Math.min(Theme.wizardContentMaxWidth, parent.width) - 2 * Theme.wizardContentPaddingH
                    x: (parent.width - width) / 2
                    y: Theme.wizardContentPaddingV
                    implicitHeight: [welcome, analysis, library, tags, practices][step - 1].implicitHeight
                    onStepChanged: fadeIn.restart()
                    EaseInOutAnimation {
                        id: fadeIn
                        target: stepLoader
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: Theme.wizardStepDuration
                    }
                    OnboardingWelcomeStep {
                        id: welcome
                        width: parent.width
                        visible: stepLoader.step === 1
                        wizard: root.wizard
                    }
                    OnboardingAnalysisStep {
                        id: analysis
                        width: parent.width
                        visible: stepLoader.step === 2
                        wizard: root.wizard
                    }
                    OnboardingLibraryStep {
                        id: library
                        width: parent.width
                        visible: stepLoader.step === 3
                        wizard: root.wizard
                    }
                    OnboardingTagsStep {
                        id: tags
                        width: parent.width
                        visible: stepLoader.step === 4
                        wizard: root.wizard
                    }
                    BestPracticesContent {
                        id: practices
                        width: parent.width
                        visible: stepLoader.step === 5
                        report: root.wizard.reportValue
                    }
                }
            }
        }

        Rectangle {
            id: footerDivider
            anchors.bottom: footer.top
            width: parent.width
            height: 1
            color: Theme.separator
            opacity: Theme.healthHeaderDividerOpacity
        }

        // One row when it fits, else the primary button above the others.
        Item {
            id: footer
            objectName: "wizardFooter"
            readonly property bool oneRow: root.footerOneRowWidth <= width
            anchors.bottom: parent.bottom
            width: parent.width
            height: (oneRow ? primaryButton.height
                            : primaryButton.height + Theme.wizardFooterSpacing + closeButton.height)
                    + 2 * Theme.healthHeaderPaddingV
            readonly property real inner: width - 2 * Theme.healthContentPadding
            readonly property int secondaryCount: 1 + (backButton.visible ? 1 : 0) + (skipButton.visible ? 1 : 0)
            readonly property real stackedWidth: (inner - (secondaryCount - 1) * Theme.wizardFooterSpacing) / secondaryCount

            OnboardingFooterButton {
                id: backButton
                stacked: !footer.oneRow
                objectName: "backButton"
                visible: root.wizard.showsBack
                text: OnboardingCopy.back
                x: Theme.healthContentPadding
                y: footer.oneRow ? Theme.healthHeaderPaddingV
                                 : Theme.healthHeaderPaddingV + primaryButton.height + Theme.wizardFooterSpacing
                width: footer.oneRow ? fullWidth : footer.stackedWidth
                onClicked: root.wizard.goBack()
            }
            OnboardingFooterButton {
                id: closeButton
                stacked: !footer.oneRow
                objectName: "closeAssistantButton"
                text: OnboardingCopy.skipAll
                y: backButton.y
                x: footer.oneRow ? (backButton.visible ? backButton.x + backButton.width + Theme.wizardFooterSpacing
                                                       : Theme.healthContentPadding)
                                 : footer.width - Theme.healthContentPadding - width
                width: footer.oneRow ? fullWidth : footer.stackedWidth
                onClicked: root.wizard.closeAssistant()
            }
            OnboardingFooterButton {
                id: skipButton
                stacked: !footer.oneRow
                objectName: "skipButton"
                visible: root.wizard.showsSkip
                text: OnboardingCopy.skipStep
                y: footer.oneRow ? Theme.healthHeaderPaddingV : backButton.y
                x: footer.oneRow ? primaryButton.x - Theme.wizardFooterSpacing - width
                                 : (backButton.visible ? backButton.x + backButton.width + Theme.wizardFooterSpacing
                                                       : Theme.healthContentPadding)
                width: footer.oneRow ? fullWidth : footer.stackedWidth
                onClicked: root.wizard.skipStep()
            }
            OnboardingFooterButton {
                id: primaryButton
                stacked: !footer.oneRow
                objectName: "primaryButton"
                prominent: true
                tint: Brand.violet
                minWidth: Theme.wizardPrimaryButtonMinWidth
                fontWeight: Font.DemiBold
                enabled: !root.wizard.primaryButtonDisabled
                text: root.wizard.primaryTitle
                y: Theme.healthHeaderPaddingV
                width: footer.oneRow ? fullWidth : footer.inner
                x: footer.width - Theme.healthContentPadding - width
                onClicked: root.wizard.primaryAction()
            }
        }
    }


    Dialog {
        id: question
        objectName: "tagManagerQuestion"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: root.wizard.askBeforeTagManager
        closePolicy: Popup.NoAutoClose
        title: OnboardingCopy.leaveForTagManagerTitle
        onClosed: root.wizard.cancelTagManagerQuestion()
        width: Theme.noticeMaxWidth
        contentItem: Text {
            text: root.wizard.tagManagerQuestion
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.body
            color: Theme.label
        }
        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: question.visible
            onActivated: root.wizard.queueAndContinue()
        }
        Shortcut {
            sequence: "Escape"
            enabled: question.visible
            onActivated: root.wizard.cancelTagManagerQuestion()
        }
        footer: DialogButtonBox {
            KitButton {
                objectName: "queueAndContinueButton"
                prominent: true
                text: OnboardingCopy.leaveForTagManagerConfirm
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable
                onClicked: root.wizard.queueAndContinue()
            }
            KitButton {
                objectName: "discardButton"
                text: OnboardingCopy.leaveForTagManagerDiscard
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole // qmllint disable
                onClicked: root.wizard.discardAndContinue()
            }
            KitButton {
                objectName: "cancelQuestionButton"
                text: OnboardingCopy.leaveForTagManagerCancel
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable
                onClicked: root.wizard.cancelTagManagerQuestion()
            }
        }
    }
}
