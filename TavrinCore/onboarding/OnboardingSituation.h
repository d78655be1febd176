#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

// The user's My Tag library as the setup assistant finds it.
enum class OnboardingSituation {
    noCategories, // no categories at all
    noTags,       // categories, but none has a tag
    defaultNames, // at least one category still has a placeholder name
    established,  // tagged categories with names of their own
};

[[nodiscard]] QString rawValue(OnboardingSituation value);
// Exact, case-sensitive.
[[nodiscard]] std::optional<OnboardingSituation> onboardingSituationFromRawValue(const QString &text);

[[nodiscard]] inline size_t qHash(OnboardingSituation value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}
