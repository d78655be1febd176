#pragma once

#include <QHashFunctions>
#include <QList>
#include <optional>

// The setup assistant's steps; the raw values are what menus pass.
enum class OnboardingStep {
    welcome = 1,
    analysis = 2,
    library = 3,
    tags = 4,
    practices = 5,
};

[[nodiscard]] const QList<OnboardingStep> &allOnboardingSteps();
[[nodiscard]] inline int rawValue(OnboardingStep step)
{
    return static_cast<int>(step);
}
// 1 to 5; anything else gives no step.
[[nodiscard]] std::optional<OnboardingStep> onboardingStepFromRawValue(int value);
[[nodiscard]] std::optional<OnboardingStep> next(OnboardingStep step);
[[nodiscard]] std::optional<OnboardingStep> previous(OnboardingStep step);

[[nodiscard]] inline size_t qHash(OnboardingStep step, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(step), seed);
}
