/*
 * Defines the category roles and their fixed tags, and tells which roles each template uses. Every
 * slot is built once in its own function, and templateSlots() assembles them into lists that the
 * planner walks in order. The text conversion goes through rawValue() in both directions.
 */
#include "OnboardingTemplate.h"

namespace {

const OnboardingTemplateSlot &styleSlot()
{
    // A function-local static is built on first call, so other code may use it during static
    // initialization.
    static const OnboardingTemplateSlot slot{QStringLiteral("STYLE"), {}, true};
    return slot;
}

const OnboardingTemplateSlot &phaseSlot()
{
    // The planner's placeholder table refers to "PHASE" and "CHARACTER" by exactly these
    // spellings; a change on one side alone stops those placeholders from finding their role.
    static const OnboardingTemplateSlot slot{
        QStringLiteral("PHASE"),
        {QStringLiteral("WARMUP"), QStringLiteral("DRIVING"), QStringLiteral("PEAK"), QStringLiteral("CLOSING")},
        false};
    return slot;
}

const OnboardingTemplateSlot &characterSlot()
{
    static const OnboardingTemplateSlot slot{
        QStringLiteral("CHARACTER"),
        {QStringLiteral("VOCAL"), QStringLiteral("INSTRUMENTAL"), QStringLiteral("DARK"), QStringLiteral("HAPPY"),
         QStringLiteral("MELANCHOLIC"), QStringLiteral("ATMOSPHERIC"), QStringLiteral("PERCUSSIVE")},
        false};
    return slot;
}

const OnboardingTemplateSlot &statusSlot()
{
    static const OnboardingTemplateSlot slot{QStringLiteral("STATUS"),
                                             {QStringLiteral("APPROVED"), QStringLiteral("UNTESTED"),
                                              QStringLiteral("BANGER"), QStringLiteral("INTRO"),
                                              QStringLiteral("OUTRO")},
                                             false};
    return slot;
}

} // namespace

const QList<OnboardingTemplate> &allOnboardingTemplates()
{
    // onboardingTemplateFromRawValue() searches this list, so a template left out of it could not
    // be read back from text.
    static const QList<OnboardingTemplate> all{OnboardingTemplate::recommended, OnboardingTemplate::minimal,
                                               OnboardingTemplate::custom, OnboardingTemplate::noMyTags};
    return all;
}

QString rawValue(OnboardingTemplate value)
{
    switch (value) {
    case OnboardingTemplate::recommended:
        return QStringLiteral("recommended");
    case OnboardingTemplate::minimal:
        return QStringLiteral("minimal");
    case OnboardingTemplate::custom:
        return QStringLiteral("custom");
    case OnboardingTemplate::noMyTags:
        return QStringLiteral("noMyTags");
    }
    return {};
}

std::optional<OnboardingTemplate> onboardingTemplateFromRawValue(const QString &text)
{
    for (OnboardingTemplate value : allOnboardingTemplates()) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

bool usesMyTags(OnboardingTemplate value)
{
    return value != OnboardingTemplate::noMyTags;
}

const QList<OnboardingTemplateSlot> &templateSlots(OnboardingTemplate value)
{
    // The order sets priority: when there are fewer free categories than roles, the planner serves
    // the first slots and reports the rest as unplaced. The lists are static, so the returned
    // references stay valid.
    static const QList<OnboardingTemplateSlot> recommended{styleSlot(), phaseSlot(), characterSlot(), statusSlot()};
    static const QList<OnboardingTemplateSlot> minimal{styleSlot(), phaseSlot()};
    static const QList<OnboardingTemplateSlot> none;
    switch (value) {
    case OnboardingTemplate::recommended:
        return recommended;
    case OnboardingTemplate::minimal:
        return minimal;
    case OnboardingTemplate::custom:
    case OnboardingTemplate::noMyTags:
        break;
    }
    return none;
}

QString styleSlotName()
{
    return styleSlot().name;
}

size_t qHash(const OnboardingTemplateSlot &slot, size_t seed) noexcept
{
    // Covers the same three fields as the defaulted ==, so equal slots get equal hashes.
    return qHashMulti(seed, slot.name, slot.tags, slot.usesStyleProposal);
}
