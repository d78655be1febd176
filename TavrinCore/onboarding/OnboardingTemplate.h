#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

// The My Tag schemes the setup assistant offers, in the order it offers them.
enum class OnboardingTemplate {
    recommended,
    minimal,
    custom,
    noMyTags,
};

// One category role of a template.
struct OnboardingTemplateSlot {
    QString name;        // in capitals; also the name a category takes for it
    QList<QString> tags; // fixed tags proposed for the category, in order
    // The style proposal's names come before `tags`, for a category without tags only.
    bool usesStyleProposal = false;

    bool operator==(const OnboardingTemplateSlot &) const = default;
};

[[nodiscard]] const QList<OnboardingTemplate> &allOnboardingTemplates();
// The case name; also the template's identity.
[[nodiscard]] QString rawValue(OnboardingTemplate value);
// Exact, case-sensitive.
[[nodiscard]] std::optional<OnboardingTemplate> onboardingTemplateFromRawValue(const QString &text);
[[nodiscard]] bool usesMyTags(OnboardingTemplate value);
// Empty for custom and noMyTags.
[[nodiscard]] const QList<OnboardingTemplateSlot> &templateSlots(OnboardingTemplate value);
// The one slot whose tags come from the style proposal.
[[nodiscard]] QString styleSlotName();

[[nodiscard]] inline size_t qHash(OnboardingTemplate value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}
[[nodiscard]] size_t qHash(const OnboardingTemplateSlot &slot, size_t seed = 0) noexcept;
