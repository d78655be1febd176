#pragma once

#include "OnboardingAction.h"
#include "OnboardingPlan.h"
#include "OnboardingSituation.h"
#include "OnboardingTemplate.h"
#include "StyleTagProposal.h"
#include "model/TagCategory.h"
#include "mytag/TagLibraryRules.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

// The setup assistant's planner: reads the My Tag categories, proposes a
// scheme for a template and turns the chosen proposals into checked tag
// library steps. Pure functions on values; refusals come back as values.
namespace OnboardingPlanner {

// What the tags step reports as missing for an established library.
struct Gaps {
    QList<QString> emptyCategories; // display names of categories without tags
    QList<QString> defaultNamed;    // tagged categories still on a placeholder name
    QList<QString> missingRoles;    // recommended roles no category is named after

    [[nodiscard]] bool isEmpty() const
    {
        return emptyCategories.isEmpty() && defaultNamed.isEmpty() && missingRoles.isEmpty();
    }
    bool operator==(const Gaps &) const = default;
};

// What confirming the tags step has to do.
struct TagStepWork {
    enum class Case { confirmTags, none, disableMyTags, enableMyTags };
    Case kase = Case::none;
    int count = 0; // confirmTags: the number of selected actions

    [[nodiscard]] static TagStepWork confirmTags(int count) { return {Case::confirmTags, count}; }
    [[nodiscard]] static TagStepWork none() { return {Case::none, 0}; }
    [[nodiscard]] static TagStepWork disableMyTags() { return {Case::disableMyTags, 0}; }
    [[nodiscard]] static TagStepWork enableMyTags() { return {Case::enableMyTags, 0}; }

    [[nodiscard]] bool writesJournal() const { return kase == Case::confirmTags; }
    // The My Tags setting after the step; none leaves it as it is.
    [[nodiscard]] std::optional<bool> myTagsEnabledAfterwards() const;

    bool operator==(const TagStepWork &) const = default;
};

// One edit of the My Tag library; names are cleaned.
struct RenameCategory {
    QString categoryID;
    QString newName;
    bool operator==(const RenameCategory &) const = default;
};
struct RenameTag {
    QString tagID;
    QString newName;
    bool operator==(const RenameTag &) const = default;
};
struct CreateTag {
    QString categoryID;
    QString name;
    bool operator==(const CreateTag &) const = default;
};
using Step = std::variant<RenameCategory, RenameTag, CreateTag>;

// A selected action the library rules refused.
struct Issue {
    QString actionID;
    QString name; // as given, not cleaned
    TagLibraryRules::ValidationError error;
    bool operator==(const Issue &) const = default;
};

struct Resolution {
    QList<Step> steps;   // in action order
    QList<Issue> issues; // in action order
    bool operator==(const Resolution &) const = default;
};

[[nodiscard]] OnboardingSituation situation(const QList<TagCategory> &categories);
[[nodiscard]] Gaps gaps(const QList<TagCategory> &categories);
// The cleaned name, or "(unnamed)".
[[nodiscard]] QString displayName(const TagCategory &category);
// Whether the name is one of rekordbox's placeholder names.
[[nodiscard]] bool hasDefaultName(const TagCategory &category);
// Categories by seq, then id; the order the planner walks them in.
[[nodiscard]] QList<TagCategory> sortedCategories(const QList<TagCategory> &categories);

// Only the style names of the proposal are read.
[[nodiscard]] OnboardingPlan plan(OnboardingTemplate templateChoice, const QList<TagCategory> &categories,
                                  const StyleTagProposal &styleProposal);

// Checks the selected actions in order against the categories as they will be
// after the steps accepted before them.
[[nodiscard]] Resolution resolve(const QList<OnboardingAction> &actions, const QList<TagCategory> &categories);
[[nodiscard]] Resolution resolve(const OnboardingPlan &plan, const QList<TagCategory> &categories);

[[nodiscard]] TagStepWork tagStepWork(OnboardingTemplate templateChoice, int selectedCount, bool myTagsEnabled,
                                      bool alreadyApplied);

} // namespace OnboardingPlanner
