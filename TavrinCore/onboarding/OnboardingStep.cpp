/*
 * Lists the assistant's steps and moves between them by raw value, with one range check guarding
 * both ends.
 */
#include "OnboardingStep.h"

const QList<OnboardingStep> &allOnboardingSteps()
{
    static const QList<OnboardingStep> all{OnboardingStep::welcome, OnboardingStep::analysis, OnboardingStep::library,
                                           OnboardingStep::tags, OnboardingStep::practices};
    return all;
}

std::optional<OnboardingStep> onboardingStepFromRawValue(int value)
{
    // Relies on the raw values having no holes. previous(welcome) asks for 0 and next(practices)
    // for 6, so both give nullopt.
    if (value < rawValue(OnboardingStep::welcome) || value > rawValue(OnboardingStep::practices))
        return std::nullopt;
    return static_cast<OnboardingStep>(value);
}

std::optional<OnboardingStep> next(OnboardingStep step)
{
    return onboardingStepFromRawValue(rawValue(step) + 1);
}

std::optional<OnboardingStep> previous(OnboardingStep step)
{
    return onboardingStepFromRawValue(rawValue(step) - 1);
}
