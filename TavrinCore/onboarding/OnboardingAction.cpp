/*
 * Detects tag renames that change nothing, and hashes actions and their kinds over the same
 * members that equality compares.
 */
#include "OnboardingAction.h"

#include "mytag/TagLibraryRules.h"

bool OnboardingAction::isUnchangedTagRename() const
{
    // Only the new name is normalized; the old one is compared as stored.
    return kind.kase == Kind::Case::renameTag && TagLibraryRules::normalizedName(name) == kind.from;
}

size_t qHash(const OnboardingAction::Kind &kind, size_t seed) noexcept
{
    return qHashMulti(seed, static_cast<int>(kind.kase), kind.categoryID, kind.tagID, kind.from);
}

size_t qHash(const OnboardingAction &action, size_t seed) noexcept
{
    return qHashMulti(seed, action.id, action.kind, action.name, action.isSelected, action.requiresConsent,
                      action.isCustom);
}
