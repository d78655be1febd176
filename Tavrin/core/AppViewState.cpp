/*
 * Keeps the flags of four panels and derives one modal-sheet flag from them and the feedback
 * sheet. The panel setters share setPanelFlag, which stores, signals, records an opening and then
 * calls updateModalSheet. The feedback flag lives behind hooks, so its changes come back through
 * feedbackPresentedDidChange.
 */
#include "AppViewState.h"

#include "TelemetryEvent.h"

AppViewState::AppViewState(Hooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks)) {}

void AppViewState::setPanelFlag(bool &field, bool value, void (AppViewState::*signal)(),
                                std::optional<TelemetryEvent> event)
{
    if (field == value)
        return;
    const bool wasOn = field;
    field = value;
    emit(this->*signal)();
    // Only a step from off to on is recorded; closing a panel, or opening one that passes nullopt,
    // records nothing.
    if (!wasOn && value && event && m_hooks.recordUsage)
        m_hooks.recordUsage(*event);
    updateModalSheet();
}

void AppViewState::setShowLibraryHealth(bool value)
{
    setPanelFlag(m_showLibraryHealth, value, &AppViewState::showLibraryHealthChanged, TelemetryEvent::healthOpen);
}

void AppViewState::setShowTagManager(bool value)
{
    setPanelFlag(m_showTagManager, value, &AppViewState::showTagManagerChanged, TelemetryEvent::tagmanagerOpen);
}

void AppViewState::setShowOnboardingWizard(bool value)
{
    setPanelFlag(m_showOnboardingWizard, value, &AppViewState::showOnboardingWizardChanged,
                 TelemetryEvent::wizardStart);
}

void AppViewState::setShowBestPractices(bool value)
{
    setPanelFlag(m_showBestPractices, value, &AppViewState::showBestPracticesChanged, std::nullopt);
}

bool AppViewState::isShowingModalSheet() const
{
    return m_showLibraryHealth || m_showTagManager || m_showOnboardingWizard || m_showBestPractices
           || feedbackPresented();
}

void AppViewState::updateModalSheet()
{
    const bool showing = isShowingModalSheet();
    // With one panel up, opening a second leaves the combined flag true and signals nothing;
    // closing the last sheet does signal.
    if (showing == m_isShowingModalSheet)
        return;
    m_isShowingModalSheet = showing;
    emit isShowingModalSheetChanged();
}

void AppViewState::setFeedbackPresented(bool value)
{
    // Nothing is stored or signalled here: the signal waits for feedbackPresentedDidChange.
    if (m_hooks.setFeedbackPresented)
        m_hooks.setFeedbackPresented(value);
}

void AppViewState::feedbackPresentedDidChange()
{
    emit feedbackPresentedChanged();
    updateModalSheet();
}

void AppViewState::setOnboardingInitialStep(OnboardingStep step)
{
    if (step == m_onboardingInitialStep)
        return;
    m_onboardingInitialStep = step;
    emit onboardingInitialStepChanged();
}

QString AppViewState::enrichTopCardRequestText() const
{
    return m_enrichTopCardRequest ? m_enrichTopCardRequest->toString(QUuid::WithoutBraces) : QString();
}

void AppViewState::requestEnrichTopCard()
{
    // A fresh id makes two requests in a row differ, so a view bound to the text notices both.
    m_enrichTopCardRequest = QUuid::createUuid();
    emit enrichTopCardRequestChanged();
}

void AppViewState::setSettingsTabRequest(const std::optional<SettingsTabRequest> &request)
{
    if (request == m_settingsTabRequest)
        return;
    m_settingsTabRequest = request;
    emit settingsTabRequestChanged();
}
