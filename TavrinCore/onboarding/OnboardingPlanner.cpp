/*
 * Matches the user's tag categories to the roles of a template, drafts renames and new tags from
 * the match, and turns the selected drafts into library steps. plan() sorts the categories, hands
 * them to slots in three passes and simulates its own proposals while it builds them. resolve()
 * then replays the selected actions on a second working copy, so an action is checked against the
 * edits accepted before it. Both leave the caller's lists unchanged. tagStepWork() stands apart
 * and decides from the template, the selected count and two flags what confirming should trigger.
 */
#include "OnboardingPlanner.h"

#include "model/TextFolding.h"
#include "mytag/GenreKey.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace OnboardingPlanner {

namespace {

using Kind = TagLibraryRules::ValidationError::Kind;
using TagLibraryRules::normalizedName;
using TagLibraryRules::sameNameIgnoringCase;

// Lookups pass through GenreKey::normalize first, so an entry must be in normalized form to match,
// as with "ohnetitel" without a space. The QString() entry makes a name that normalizes to nothing
// count as a placeholder.
const QSet<QString> &defaultCategoryNames()
{
    static const QSet<QString> keys{
        QString(),
        QStringLiteral("genre"),
        QStringLiteral("components"),
        QStringLiteral("situation"),
        QStringLiteral("untitled"),
        QStringLiteral("komponenten"),
        QStringLiteral("unbenannt"),
        QStringLiteral("ohnetitel"),
    };
    return keys;
}

// The role a placeholder name stands for; none stands for STATUS.
const QHash<QString, QString> &defaultNameRoles()
{
    // Values are compared with == against the slot names in OnboardingTemplate.cpp, so renaming a
    // slot there means changing it here too. A name without an entry yields an empty string from
    // value(), which equals no slot name.
    static const QHash<QString, QString> roles{
        {QStringLiteral("genre"), QStringLiteral("STYLE")},
        {QStringLiteral("situation"), QStringLiteral("PHASE")},
        {QStringLiteral("components"), QStringLiteral("CHARACTER")},
        {QStringLiteral("komponenten"), QStringLiteral("CHARACTER")},
    };
    return roles;
}

// Whether a proposed tag is one the category already has: "WARMUP" is the
// user's "Warm Up", so case, spaces and punctuation do not count. Names
// without a letter or number fall back to comparing them whole.
bool isSameTag(const QString &a, const QString &b)
{
    const QString keyA = foldedAlphanumericKey(a);
    const QString keyB = foldedAlphanumericKey(b);
    // Without this test, two different names made of symbols alone would both fold to an empty key
    // and pass as the same tag.
    if (keyA.isEmpty() || keyB.isEmpty())
        return sameNameIgnoringCase(a, b);
    return keyA == keyB;
}

bool isDefaultName(const QString &name)
{
    return defaultCategoryNames().contains(GenreKey::normalize(name));
}

// The id breaks ties between equal seq values, so the result does not depend on the order the
// caller's list arrived in.
template <typename T>
bool bySeqThenID(const T &a, const T &b)
{
    if (a.seq != b.seq)
        return a.seq < b.seq;
    return a.id < b.id;
}

} // namespace

std::optional<bool> TagStepWork::myTagsEnabledAfterwards() const
{
    // An optional holding false means "switch off" and nullopt means "do not touch", so callers
    // have to test for a value before reading it.
    switch (kase) {
    case Case::confirmTags:
    case Case::enableMyTags:
        return true;
    case Case::disableMyTags:
        return false;
    case Case::none:
        break;
    }
    return std::nullopt;
}

QList<TagCategory> sortedCategories(const QList<TagCategory> &categories)
{
    QList<TagCategory> sorted = categories;
    std::stable_sort(sorted.begin(), sorted.end(), bySeqThenID<TagCategory>);
    // The non-const reference matters: each category's own tag list is sorted in place inside the
    // copy.
    for (TagCategory &category : sorted)
        std::stable_sort(category.tags.begin(), category.tags.end(), bySeqThenID<TagDef>);
    return sorted;
}

bool hasDefaultName(const TagCategory &category)
{
    return isDefaultName(category.name);
}

QString displayName(const TagCategory &category)
{
    const QString cleaned = normalizedName(category.name);
    return cleaned.isEmpty() ? QStringLiteral("(unnamed)") : cleaned;
}

OnboardingSituation situation(const QList<TagCategory> &categories)
{
    // This has to come first, because all_of is true for an empty list and would report noTags.
    if (categories.isEmpty())
        return OnboardingSituation::noCategories;
    // Tested before the names, so a library of untagged placeholder categories is noTags. Once a
    // single tag exists anywhere, one placeholder name is enough for defaultNames, even if that
    // category itself is empty.
    if (std::all_of(categories.cbegin(), categories.cend(), [](const TagCategory &c) { return c.tags.isEmpty(); }))
        return OnboardingSituation::noTags;
    if (std::any_of(categories.cbegin(), categories.cend(), [](const TagCategory &c) { return hasDefaultName(c); }))
        return OnboardingSituation::defaultNames;
    return OnboardingSituation::established;
}

// Roles are measured against the recommended template, whichever one the user picked. With tagged
// categories "STYLE" and "PHASE", missingRoles becomes CHARACTER and STATUS.
Gaps gaps(const QList<TagCategory> &categories)
{
    Gaps result;
    const QList<TagCategory> sorted = sortedCategories(categories);
    QSet<QString> keys;
    for (const TagCategory &category : sorted) {
        // Emptiness wins: an untagged category with a placeholder name is listed once, under
        // emptyCategories.
        if (category.tags.isEmpty())
            result.emptyCategories.append(displayName(category));
        else if (hasDefaultName(category))
            result.defaultNamed.append(displayName(category));
        keys.insert(GenreKey::normalize(category.name));
    }
    for (const OnboardingTemplateSlot &slot : templateSlots(OnboardingTemplate::recommended)) {
        if (!keys.contains(GenreKey::normalize(slot.name)))
            result.missingRoles.append(slot.name);
    }
    return result;
}

OnboardingPlan plan(OnboardingTemplate templateChoice, const QList<TagCategory> &categories,
                    const StyleTagProposal &styleProposal)
{
    const QList<TagCategory> sorted = sortedCategories(categories);
    // sorted keeps the library as it is, while work collects the proposed edits. An index c must
    // mean the same category in both, so neither list may be reordered or resized below.
    QList<TagCategory> work = sorted;
    const QList<OnboardingTemplateSlot> &roles = templateSlots(templateChoice);

    // Slot index -> category index, in three passes of decreasing strictness.
    QList<qsizetype> slotCategory(roles.size(), -1);
    // Keeps a category from serving two slots; -1 in slotCategory marks a slot still without one.
    QList<bool> taken(sorted.size(), false);
    // Slots choose in template order, each taking the first fitting category in sorted order.
    // Slots filled by an earlier pass are skipped, so a looser pass cannot undo a stricter match.
    auto assign = [&](const std::function<bool(const TagCategory &, const OnboardingTemplateSlot &)> &fits) {
        for (qsizetype s = 0; s < roles.size(); ++s) {
            if (slotCategory.at(s) >= 0)
                continue;
            for (qsizetype c = 0; c < sorted.size(); ++c) {
                if (!taken.at(c) && fits(sorted.at(c), roles.at(s))) {
                    slotCategory[s] = c;
                    taken[c] = true;
                    break;
                }
            }
        }
    };
    auto isFree = [](const TagCategory &c) { return c.tags.isEmpty() || hasDefaultName(c); };
    // A category that already has the slot's name is matched even when it holds tags; the two
    // later passes take free ones only. For the recommended template and empty categories
    // "situation", "genre", "foo", this pass finds nothing, the next gives PHASE to "situation"
    // and STYLE to "genre", the last gives CHARACTER to "foo", and STATUS stays unplaced.
    assign([](const TagCategory &c, const OnboardingTemplateSlot &s) { return sameNameIgnoringCase(c.name, s.name); });
    assign([&isFree](const TagCategory &c, const OnboardingTemplateSlot &s) {
        return isFree(c) && defaultNameRoles().value(GenreKey::normalize(c.name)) == s.name;
    });
    assign([&isFree](const TagCategory &c, const OnboardingTemplateSlot &) { return isFree(c); });

    OnboardingPlan result;
    result.situation = situation(categories);
    result.templateChoice = templateChoice;
    for (qsizetype s = 0; s < roles.size(); ++s) {
        if (slotCategory.at(s) < 0)
            result.unplacedSlots.append(roles.at(s).name);
    }

    for (qsizetype c = 0; c < sorted.size(); ++c) {
        const TagCategory &category = sorted.at(c);
        OnboardingPlan::Group group;
        group.categoryID = category.id;
        group.currentName = category.name;
        group.hasDefaultName = hasDefaultName(category);
        for (const TagDef &tag : category.tags) {
            group.existingTags.append(tag.name);
            group.existingTagIDs.append(tag.id);
        }
        // Reverse lookup from category to slot; taken guarantees at most one hit. A category
        // without a slot still gets a group, with its current tags and no proposals.
        const qsizetype s = slotCategory.indexOf(c);
        if (s < 0) {
            result.groups.append(group);
            continue;
        }
        const OnboardingTemplateSlot &slot = roles.at(s);
        group.slotName = slot.name;
        const bool hadTags = !category.tags.isEmpty();

        // Decides whether the new tags start out selected. It stays false when the category has
        // tags, when its rename is not selected, or when the rename is refused.
        bool preselected = false;
        if (sameNameIgnoringCase(category.name, slot.name)) {
            // An empty "genre" for STYLE gets a selected rename without consent, and selected
            // tags. An empty "foo" gets an unselected rename that needs consent, and so does a
            // "genre" that has tags.
            preselected = !hadTags;
        } else if (const auto renamed = TagLibraryRules::validateRename(category.id, slot.name, work)) {
            OnboardingAction rename;
            rename.id = QStringLiteral("rename:") + category.id;
            rename.kind = OnboardingAction::Kind::renameCategory(category.id, category.name);
            rename.name = *renamed;
            rename.isSelected = group.hasDefaultName && !hadTags;
            rename.requiresConsent = !rename.isSelected;
            group.rename = rename;
            preselected = rename.isSelected;
            // Recorded even if the rename is not selected, so the checks for later categories see
            // the name this plan proposes.
            work[c].name = *renamed;
        }

        // Order matters: when the category is close to its limit, earlier candidates get the
        // remaining room.
        QList<QString> candidates;
        if (slot.usesStyleProposal && !hadTags) {
            for (const StyleTagProposal::Style &style : styleProposal.styles)
                candidates.append(style.name);
        }
        candidates.append(slot.tags);

        // Non-const access detaches work from sorted, so tags appended here do not show up in
        // sorted.
        QList<TagDef> &workTags = work[c].tags;
        for (const QString &candidate : std::as_const(candidates)) {
            const QString cleaned = normalizedName(candidate);
            if (cleaned.isEmpty())
                continue;
            // workTags also holds the tags proposed in earlier rounds of this loop, so a candidate
            // that repeats another one is caught here as well.
            const bool present = std::any_of(workTags.cbegin(), workTags.cend(),
                                             [&cleaned](const TagDef &t) { return isSameTag(t.name, cleaned); });
            if (present) {
                const bool listed =
                    std::any_of(group.alreadyPresent.cbegin(), group.alreadyPresent.cend(),
                                [&candidate](const QString &p) { return sameNameIgnoringCase(p, candidate); });
                if (!listed)
                    group.alreadyPresent.append(candidate);
                continue;
            }
            // Checked after the presence test, so a tag the category already has is never reported
            // as dropped. The loop goes on, and each remaining candidate still ends up as present
            // or dropped.
            if (workTags.size() >= TagLibraryRules::maxTagsPerCategory) {
                group.droppedForLimit.append(candidate);
                continue;
            }
            OnboardingAction create;
            // For category id "7" and the name "WARMUP" this gives "create:7:warmup".
            create.id = QStringLiteral("create:") + category.id + QLatin1Char(':') + cleaned.toLower();
            create.kind = OnboardingAction::Kind::createTag(category.id);
            create.name = cleaned;
            create.isSelected = preselected;
            create.requiresConsent = hadTags;
            group.creates.append(create);
            // Read before the append. With two tags in category "7", the simulated tag gets id
            // "plan:7:2" and seq 3, which puts it last.
            const int count = int(workTags.size());
            workTags.append({QStringLiteral("plan:") + category.id + QLatin1Char(':') + QString::number(count), cleaned,
                             count + 1});
        }
        result.groups.append(group);
    }
    return result;
}

Resolution resolve(const QList<OnboardingAction> &actions, const QList<TagCategory> &categories)
{
    // Accepted edits are applied here as well as recorded as steps; leaving out either one would
    // make later checks disagree with the steps returned.
    QList<TagCategory> work = categories;
    Resolution result;
    // A refusal does not stop the run, so a result can hold both steps and issues.
    auto refuse = [&result](const OnboardingAction &action, const TagLibraryRules::ValidationError &error) {
        result.issues.append({action.id, action.name, error});
    };
    using Case = OnboardingAction::Kind::Case;

    for (const OnboardingAction &action : actions) {
        // Unselected actions leave work untouched. A tag can still be created after its category's
        // rename was declined, since the category is found by id.
        if (!action.isSelected)
            continue;
        switch (action.kind.kase) {
        case Case::renameCategory: {
            const QString &id = action.kind.categoryID;
            const auto category =
                std::find_if(work.begin(), work.end(), [&id](const TagCategory &c) { return c.id == id; });
            if (category == work.end()) {
                refuse(action, TagLibraryRules::ValidationError::of(Kind::unknownCategory));
                break;
            }
            // Looks at work, not at the original list: a tag created by an earlier action makes a
            // category with its own name count as in use, and a later rename of it is refused.
            if (!category->tags.isEmpty() && !hasDefaultName(*category)) {
                refuse(action, TagLibraryRules::ValidationError::of(Kind::categoryInUse));
                break;
            }
            const auto checked = TagLibraryRules::validateRename(id, action.name, work);
            if (!checked) {
                // A rename to the name it already has is dropped without a step or an issue.
                if (checked.error().kind != Kind::unchanged)
                    refuse(action, checked.error());
                break;
            }
            category->name = *checked;
            result.steps.append(RenameCategory{id, *checked});
            break;
        }
        case Case::renameTag: {
            const QString &id = action.kind.tagID;
            const auto checked = TagLibraryRules::validateRename(id, action.name, work);
            if (!checked) {
                if (checked.error().kind != Kind::unchanged)
                    refuse(action, checked.error());
                break;
            }
            // The inner break leaves just the tag loop; this flag ends the category loop too.
            bool renamed = false;
            for (TagCategory &category : work) {
                for (TagDef &tag : category.tags) {
                    if (tag.id == id) {
                        tag.name = *checked;
                        renamed = true;
                        break;
                    }
                }
                if (renamed)
                    break;
            }
            result.steps.append(RenameTag{id, *checked});
            break;
        }
        case Case::createTag: {
            const QString &id = action.kind.categoryID;
            const auto checked = TagLibraryRules::validateCreate(action.name, id, work);
            if (!checked) {
                refuse(action, checked.error());
                break;
            }
            const auto category =
                std::find_if(work.begin(), work.end(), [&id](const TagCategory &c) { return c.id == id; });
            const int count = int(category->tags.size());
            // The step count makes the id unique within this run, because every accepted create
            // also adds a step. The id exists only in work; the step carries the category id and
            // name.
            category->tags.append(
                {QStringLiteral("resolve:") + QString::number(result.steps.size()), *checked, count + 1});
            result.steps.append(CreateTag{id, *checked});
            break;
        }
        }
    }
    return result;
}

Resolution resolve(const OnboardingPlan &plan, const QList<TagCategory> &categories)
{
    return resolve(plan.actions(), categories);
}

// The template is tested first, so noMyTags ignores any selection. With "recommended", three
// selected actions give confirmTags(3) whether My Tags is on or off; the same call with
// alreadyApplied gives none or enableMyTags, so the tags are not written twice.
TagStepWork tagStepWork(OnboardingTemplate templateChoice, int selectedCount, bool myTagsEnabled, bool alreadyApplied)
{
    if (templateChoice == OnboardingTemplate::noMyTags)
        return myTagsEnabled ? TagStepWork::disableMyTags() : TagStepWork::none();
    if (alreadyApplied || selectedCount < 1)
        return myTagsEnabled ? TagStepWork::none() : TagStepWork::enableMyTags();
    return TagStepWork::confirmTags(selectedCount);
}

} // namespace OnboardingPlanner
