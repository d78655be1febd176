#pragma once

#include "OnboardingAction.h"
#include "OnboardingSituation.h"
#include "OnboardingTemplate.h"
#include "mytag/TagLibraryRules.h"

#include <QList>
#include <QString>
#include <expected>
#include <functional>
#include <optional>

// The setup assistant's proposal for one template: one group per My Tag
// category. The wizard holds it as a value and edits it while the user works;
// nothing here reaches the library. Edits address actions by id; an id the
// plan does not hold changes nothing. Tag renames are always selected: they
// are withdrawn by removing them.
struct OnboardingPlan {
    struct Group {
        QString categoryID;
        QString currentName; // as stored when the plan was made
        bool hasDefaultName = false;
        QList<QString> existingTags;   // in tag order
        QList<QString> existingTagIDs; // existingTagIDs[i] belongs to existingTags[i]
        std::optional<QString> slotName;
        std::optional<OnboardingAction> rename;
        QList<OnboardingAction> creates; // planner's proposals, then custom tags
        QList<QString> alreadyPresent;   // as proposed, not cleaned
        QList<QString> droppedForLimit;
        QList<OnboardingAction> tagRenames;

        [[nodiscard]] const QString &id() const { return categoryID; }
        [[nodiscard]] bool isEmpty() const { return existingTags.isEmpty(); }
        [[nodiscard]] std::optional<OnboardingAction> tagRename(const QString &tagID) const;
        // The name the existing tag at `index` will have after the plan.
        [[nodiscard]] QString effectiveName(qsizetype index) const;
        [[nodiscard]] QList<QString> effectiveExistingTags() const;

        bool operator==(const Group &) const = default;
    };

    using Result = std::expected<QString, TagLibraryRules::ValidationError>;

    OnboardingSituation situation = OnboardingSituation::noCategories;
    OnboardingTemplate templateChoice = OnboardingTemplate::recommended;
    QList<Group> groups;
    QList<QString> unplacedSlots;
    int customSerial = 0;

    // Category renames, then tag renames (unchanged ones left out), then
    // creations, each group after group: the order resolution takes them in.
    [[nodiscard]] QList<OnboardingAction> actions() const;
    [[nodiscard]] int selectedCount() const;
    [[nodiscard]] QList<OnboardingAction> tagRenameActions() const;
    [[nodiscard]] QList<OnboardingAction> customActions() const;
    [[nodiscard]] static QString tagRenameID(const QString &tagID);

    // Checks while the user types, against everything the category will hold.
    [[nodiscard]] Result validateCustomTag(const QString &categoryID, const QString &name,
                                           const std::optional<QString> &ignoring = std::nullopt) const;
    [[nodiscard]] Result validateTagRename(const QString &tagID, const QString &name) const;

    void setName(const QString &name, const QString &actionID);
    void update(const QString &actionID, const std::function<void(OnboardingAction &)> &change);
    void takeName(const OnboardingAction &from, const QString &actionID);
    void takeSelection(const OnboardingAction &from, const QString &actionID);
    // The group's rename and planner creations; custom tags keep their state.
    void setGroup(const QString &categoryID, bool selected);
    // Success: the id of the action that now stands for the tag.
    Result addCustomTag(const QString &categoryID, const QString &name);
    void removeCustom(const QString &actionID);
    // The id of the tag's rename, made when there is none yet.
    std::optional<QString> beginTagRename(const QString &tagID);
    Result renameExistingTag(const QString &tagID, const QString &name);
    void discardTagRename(const QString &tagID);
    void pruneUnchangedTagRenames();

    // Called on a fresh plan: the previous plan's tag renames (of tags that
    // still carry the same name) and custom tags (that still pass) carried in.
    [[nodiscard]] OnboardingPlan carryingCustomTags(const OnboardingPlan &previous) const;

    bool operator==(const OnboardingPlan &) const = default;

private:
    [[nodiscard]] const Group *group(const QString &categoryID) const;
    [[nodiscard]] Group *group(const QString &categoryID);
    void forEachAction(const QString &actionID,
                       const std::function<void(OnboardingAction &, bool isTagRename)> &change);
};

[[nodiscard]] size_t qHash(const OnboardingPlan::Group &group, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const OnboardingPlan &plan, size_t seed = 0) noexcept;
