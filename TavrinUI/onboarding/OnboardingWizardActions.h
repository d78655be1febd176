#pragma once

#include "onboarding/OnboardingPlanner.h"
#include "onboarding/OnboardingTemplate.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Everything the setup assistant wants done, as callbacks the host supplies.
// All are called on the main thread; an empty callback does nothing, except
// setTelemetryConsent, whose absence means the consent question is not asked.
struct OnboardingWizardActions {
    // Queues the steps; a text is a failure to show, none means queued.
    std::function<std::optional<QString>(const QList<OnboardingPlanner::Step> &)> confirmTags;
    std::function<void()> openTagManager;
    // True while a text field of the wizard has the focus.
    std::function<void(bool)> onTextInput;
    std::function<void()> onFinish;
    std::function<void(bool)> setMyTagsEnabled;
    std::function<void(bool)> setTelemetryConsent;
    std::function<void()> onTelemetryQuestionShown;
    std::function<void()> onComplete;
    std::function<void(OnboardingTemplate)> onTemplateChosen;

    OnboardingWizardActions() = default;
    // onFinish comes last here, out of the stored order.
    OnboardingWizardActions(decltype(confirmTags) confirmTags, decltype(openTagManager) openTagManager,
                            decltype(onTextInput) onTextInput, decltype(setMyTagsEnabled) setMyTagsEnabled,
                            decltype(setTelemetryConsent) setTelemetryConsent,
                            decltype(onTelemetryQuestionShown) onTelemetryQuestionShown,
                            decltype(onComplete) onComplete, decltype(onTemplateChosen) onTemplateChosen,
                            decltype(onFinish) onFinish)
        : confirmTags(std::move(confirmTags)), openTagManager(std::move(openTagManager)),
          onTextInput(std::move(onTextInput)), onFinish(std::move(onFinish)),
          setMyTagsEnabled(std::move(setMyTagsEnabled)), setTelemetryConsent(std::move(setTelemetryConsent)),
          onTelemetryQuestionShown(std::move(onTelemetryQuestionShown)), onComplete(std::move(onComplete)),
          onTemplateChosen(std::move(onTemplateChosen))
    {}
};
