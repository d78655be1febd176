/*
 * Holds the presentation state that views bind to and signals its changes. The panel flags and the
 * requests are stored here, while the feedback flag is read and written through the hooks given at
 * construction. isShowingModalSheet is worked out afresh on each read, and a stored copy of its
 * last signalled value decides when its signal is due. A change of the feedback flag has to be
 * reported through feedbackPresentedDidChange, or both signals that depend on it stay unsent.
 */
#pragma once

#include "onboarding/OnboardingStep.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// A scoped enum declared this way is already complete, with int beneath it, so std::optional can
// hold it without its header; the definition must keep that underlying type.
enum class TelemetryEvent;

// What the windows show over the deck: the panels and sheets, the setup
// assistant's first step and the one-shot requests the views answer. Main thread.
class AppViewState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showLibraryHealth READ showLibraryHealth WRITE setShowLibraryHealth NOTIFY showLibraryHealthChanged)
    Q_PROPERTY(bool showTagManager READ showTagManager WRITE setShowTagManager NOTIFY showTagManagerChanged)
    Q_PROPERTY(bool showOnboardingWizard READ showOnboardingWizard WRITE setShowOnboardingWizard NOTIFY
                   showOnboardingWizardChanged)
    Q_PROPERTY(bool showBestPractices READ showBestPractices WRITE setShowBestPractices NOTIFY showBestPracticesChanged)
    Q_PROPERTY(bool isShowingModalSheet READ isShowingModalSheet NOTIFY isShowingModalSheetChanged)
    Q_PROPERTY(bool feedbackPresented READ feedbackPresented WRITE setFeedbackPresented NOTIFY feedbackPresentedChanged)
    Q_PROPERTY(QString enrichTopCardRequest READ enrichTopCardRequestText NOTIFY enrichTopCardRequestChanged)
    // The deck tab shows its front card in full (the deck view tells).
    Q_PROPERTY(bool frontCardShown READ frontCardShown WRITE setFrontCardShown NOTIFY frontCardShownChanged)

public:
    // The id takes part in the comparison: the same tab with a new id counts as a new request,
    // while the same tab and id together are ignored by setSettingsTabRequest.
    struct SettingsTabRequest {
        QString tab;
        QUuid id;
        bool operator==(const SettingsTabRequest &) const = default;
    };

    // A hook may be left empty, as each is tested before it is called; without feedbackPresented
    // the sheet counts as closed.
    struct Hooks {
        // A panel was opened.
        std::function<void(TelemetryEvent)> recordUsage;
        // The feedback sheet is the feedback service's, made on first use.
        std::function<bool()> feedbackPresented;
        std::function<void(bool)> setFeedbackPresented;
    };

    explicit AppViewState(Hooks hooks, QObject *parent = nullptr);

    [[nodiscard]] bool showLibraryHealth() const { return m_showLibraryHealth; }
    [[nodiscard]] bool showTagManager() const { return m_showTagManager; }
    [[nodiscard]] bool showOnboardingWizard() const { return m_showOnboardingWizard; }
    [[nodiscard]] bool showBestPractices() const { return m_showBestPractices; }
    void setShowLibraryHealth(bool value);
    void setShowTagManager(bool value);
    void setShowOnboardingWizard(bool value);
    void setShowBestPractices(bool value);
    // A panel or the feedback sheet is up.
    [[nodiscard]] bool isShowingModalSheet() const;

    [[nodiscard]] bool feedbackPresented() const { return m_hooks.feedbackPresented && m_hooks.feedbackPresented(); }
    void setFeedbackPresented(bool value);
    // The feedback service's sheet came or went.
    void feedbackPresentedDidChange();

    [[nodiscard]] OnboardingStep onboardingInitialStep() const { return m_onboardingInitialStep; }
    void setOnboardingInitialStep(OnboardingStep step);

    // Holds nullopt until the first request, which the text form gives as an empty string.
    [[nodiscard]] const std::optional<QUuid> &enrichTopCardRequest() const { return m_enrichTopCardRequest; }
    [[nodiscard]] QString enrichTopCardRequestText() const;
    void requestEnrichTopCard();

    [[nodiscard]] const std::optional<SettingsTabRequest> &settingsTabRequest() const { return m_settingsTabRequest; }
    void setSettingsTabRequest(const std::optional<SettingsTabRequest> &request);

    // Whether a window of the application has a sheet attached (the views tell).
    [[nodiscard]] bool windowHasAttachedSheet() const { return m_windowHasAttachedSheet; }
    // Sends no signal, so a reader has to ask for the value when it needs it.
    void setWindowHasAttachedSheet(bool attached) { m_windowHasAttachedSheet = attached; }

    [[nodiscard]] bool frontCardShown() const { return m_frontCardShown; }
    void setFrontCardShown(bool shown)
    {
        if (m_frontCardShown == shown)
            return;
        m_frontCardShown = shown;
        emit frontCardShownChanged();
    }

signals:
    void frontCardShownChanged();
    void showLibraryHealthChanged();
    void showTagManagerChanged();
    void showOnboardingWizardChanged();
    void showBestPracticesChanged();
    void isShowingModalSheetChanged();
    void feedbackPresentedChanged();
    void onboardingInitialStepChanged();
    void enrichTopCardRequestChanged();
    void settingsTabRequestChanged();

private:
    // Takes the flag by reference and its signal as a member pointer, so that the panel setters
    // share one order of steps.
    void setPanelFlag(bool &field, bool value, void (AppViewState::*signal)(), std::optional<TelemetryEvent> event);
    void updateModalSheet();

    Hooks m_hooks;
    bool m_showLibraryHealth = false;
    bool m_showTagManager = false;
    bool m_showOnboardingWizard = false;
    bool m_showBestPractices = false;
    // The value last signalled, against which updateModalSheet compares the fresh answer;
    // isShowingModalSheet() does not read it.
    bool m_isShowingModalSheet = false;
    OnboardingStep m_onboardingInitialStep = OnboardingStep::welcome;
    std::optional<QUuid> m_enrichTopCardRequest;
    // Stays set until a caller passes another request or nullopt; nothing in this class clears it.
    std::optional<SettingsTabRequest> m_settingsTabRequest;
    bool m_windowHasAttachedSheet = false;
    bool m_frontCardShown = false;
};
