/*
 * Holds the queries, checks and edits behind a setup plan, all working on the plan value in
 * memory. Edits find their action by id through forEachAction(), which also tells them whether it
 * is a tag rename, since those must stay selected. The checks build a temporary category, the
 * probe, from a group's stored and planned names and let TagLibraryRules judge the new name
 * against it. A custom tag is added only after it passes, whereas a rename is stored first and
 * checked afterwards. carryingCustomTags() replays a previous plan's edits through these same
 * methods, renames before custom tags.
 */
#include "OnboardingPlan.h"

namespace {

using Kind = TagLibraryRules::ValidationError::Kind;
using TagLibraryRules::normalizedName;

// Code here that reads kind.tagID or kind.from asks this first, because those values belong to the
// tag rename case.
bool isTagRename(const OnboardingAction &action)
{
    return action.kind.kase == OnboardingAction::Kind::Case::renameTag;
}

// Hashes a presence flag along with the value, so an absent name and a present but empty one give
// the hash different input.
size_t hashOptional(const std::optional<QString> &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

} // namespace

// ---------------------------------------------------------------------------
// Group

std::optional<OnboardingAction> OnboardingPlan::Group::tagRename(const QString &tagID) const
{
    // The result is a copy. Changing it leaves the plan as it was; to edit the rename, use its id
    // with setName() or update().
    for (const OnboardingAction &action : tagRenames) {
        if (isTagRename(action) && action.kind.tagID == tagID)
            return action;
    }
    return std::nullopt;
}

// index must be valid for both existingTags and existingTagIDs, as QList::at() does not accept
// anything else. With "House" renamed to "Deep House" the result is "Deep House"; a rename whose
// cleaned name still equals the old one yields the stored name.
QString OnboardingPlan::Group::effectiveName(qsizetype index) const
{
    if (const auto rename = tagRename(existingTagIDs.at(index))) {
        const QString cleaned = normalizedName(rename->name);
        if (cleaned != rename->kind.from)
            return cleaned;
    }
    return existingTags.at(index);
}

QList<QString> OnboardingPlan::Group::effectiveExistingTags() const
{
    QList<QString> names;
    names.reserve(existingTags.size());
    for (qsizetype i = 0; i < existingTags.size(); ++i)
        names.append(effectiveName(i));
    return names;
}

// ---------------------------------------------------------------------------
// Queries

QList<OnboardingAction> OnboardingPlan::actions() const
{
    // Switched-off actions are included, so a caller that carries them out must look at isSelected
    // itself.
    QList<OnboardingAction> result;
    for (const Group &g : groups) {
        if (g.rename)
            result.append(*g.rename);
    }
    for (const Group &g : groups) {
        for (const OnboardingAction &action : g.tagRenames) {
            // A rename that was opened but not edited is no change. Leaving it out here also keeps
            // it out of selectedCount(), although its isSelected is true.
            if (!action.isUnchangedTagRename())
                result.append(action);
        }
    }
    for (const Group &g : groups)
        result.append(g.creates);
    return result;
}

int OnboardingPlan::selectedCount() const
{
    const QList<OnboardingAction> all = actions();
    return int(std::count_if(all.cbegin(), all.cend(), [](const OnboardingAction &a) { return a.isSelected; }));
}

QList<OnboardingAction> OnboardingPlan::tagRenameActions() const
{
    // Unlike actions(), this keeps renames that change nothing, because it copies the stored lists
    // as they are.
    QList<OnboardingAction> result;
    for (const Group &g : groups)
        result.append(g.tagRenames);
    return result;
}

QList<OnboardingAction> OnboardingPlan::customActions() const
{
    QList<OnboardingAction> result;
    for (const Group &g : groups) {
        for (const OnboardingAction &action : g.creates) {
            if (action.isCustom)
                result.append(action);
        }
    }
    return result;
}

QString OnboardingPlan::tagRenameID(const QString &tagID)
{
    // Derived from the tag alone, so the same tag gets the same action id in every plan: tag "7"
    // gives "renameTag:7".
    return QStringLiteral("renameTag:") + tagID;
}

// The pointer leads into groups and is good only until that list changes; null means no such
// category.
const OnboardingPlan::Group *OnboardingPlan::group(const QString &categoryID) const
{
    for (const Group &g : groups) {
        if (g.categoryID == categoryID)
            return &g;
    }
    return nullptr;
}

OnboardingPlan::Group *OnboardingPlan::group(const QString &categoryID)
{
    // Looping over the non-const list detaches it from plan copies that share its data, so writes
    // through the pointer stay in this plan. Fetch the pointer again after copying the plan.
    for (Group &g : groups) {
        if (g.categoryID == categoryID)
            return &g;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Checks

OnboardingPlan::Result OnboardingPlan::validateCustomTag(const QString &categoryID, const QString &name,
                                                         const std::optional<QString> &ignoring) const
{
    const Group *g = group(categoryID);
    if (!g)
        return std::unexpected(TagLibraryRules::ValidationError::of(Kind::unknownCategory));
    // An action passed as ignoring is left out, so a proposal can be checked against the others
    // without clashing with itself.
    QList<OnboardingAction> others;
    for (const OnboardingAction &action : g->creates) {
        if (!ignoring || action.id != *ignoring)
            others.append(action);
    }

    TagCategory probe{g->categoryID, g->currentName, 0, {}};
    // Uses the names after renaming: once "House" is planned as "Deep House", "House" no longer
    // occupies a place in the probe and "Deep House" does.
    const QList<QString> planned = g->effectiveExistingTags();
    // Ids count from 0 and positions from 1. Two existing tags become probe:0 and probe:1 at
    // positions 1 and 2, and the first creation follows as probe:2 at position 3.
    for (const QString &existing : planned)
        probe.tags.append(
            {QStringLiteral("probe:") + QString::number(probe.tags.size()), existing, int(probe.tags.size()) + 1});
    for (const OnboardingAction &other : std::as_const(others))
        probe.tags.append({QStringLiteral("probe:") + QString::number(probe.tags.size()), normalizedName(other.name),
                           int(probe.tags.size()) + 1});

    const auto checked = TagLibraryRules::validateCreate(name, categoryID, {probe});
    // Any other error is final. limitReached goes on to the count below, which decides about the
    // limit on its own.
    if (!checked && checked.error().kind != Kind::limitReached)
        return checked;
    // The probe also holds unselected creations; only selected ones count
    // against the limit.
    const auto selectedOthers =
        std::count_if(others.cbegin(), others.cend(), [](const OnboardingAction &a) { return a.isSelected; });
    // The new tag needs a place too, so the test is >=: with one place left it passes, with none
    // left it fails.
    if (g->existingTags.size() + selectedOthers >= TagLibraryRules::maxTagsPerCategory)
        return std::unexpected(TagLibraryRules::ValidationError::of(Kind::limitReached));
    // Success carries the cleaned name, which addCustomTag() stores instead of the typed one.
    return normalizedName(name);
}

OnboardingPlan::Result OnboardingPlan::validateTagRename(const QString &tagID, const QString &name) const
{
    for (const Group &g : groups) {
        const qsizetype index = g.existingTagIDs.indexOf(tagID);
        if (index < 0)
            continue;
        TagCategory probe{g.categoryID, g.currentName, 0, {}};
        auto add = [&probe](const QString &id, const QString &tagName) {
            probe.tags.append({id, tagName, int(probe.tags.size()) + 1});
        };
        // The tag itself enters under its real id and stored name, so validateRename() can find
        // its target. Its own planned name is left out and cannot clash with the one being
        // checked.
        add(tagID, g.existingTags.at(index));
        for (qsizetype j = 0; j < g.existingTags.size(); ++j) {
            if (j == index)
                continue;
            // Other tags occupy both their stored and their planned name. If "Techno" is planned
            // as "Hard Techno", a rename of "House" is checked against both.
            add(QStringLiteral("old:") + QString::number(j), g.existingTags.at(j));
            const QString planned = g.effectiveName(j);
            if (planned != g.existingTags.at(j))
                add(QStringLiteral("new:") + QString::number(j), planned);
        }
        // Creations count whether selected or not, so switching one on later does not bring in a
        // name this check had not seen.
        for (const OnboardingAction &create : g.creates)
            add(QStringLiteral("create:") + create.id, normalizedName(create.name));
        return TagLibraryRules::validateRename(tagID, name, {probe});
    }
    return std::unexpected(TagLibraryRules::ValidationError::of(Kind::unknownTarget));
}

// ---------------------------------------------------------------------------
// Edits

void OnboardingPlan::forEachAction(const QString &actionID, const std::function<void(OnboardingAction &, bool)> &change)
{
    // Does not stop at the first match. The callback runs while these lists are being iterated, so
    // it may alter an action but must not add or remove one.
    for (Group &g : groups) {
        if (g.rename && g.rename->id == actionID)
            change(*g.rename, false);
        for (OnboardingAction &action : g.creates) {
            if (action.id == actionID)
                change(action, false);
        }
        for (OnboardingAction &action : g.tagRenames) {
            if (action.id == actionID)
                change(action, true);
        }
    }
}

// Stores the name exactly as given, without cleaning or checking it; effectiveName() and the
// checks clean it when they read it.
void OnboardingPlan::setName(const QString &name, const QString &actionID)
{
    forEachAction(actionID, [&name](OnboardingAction &action, bool tagRename) {
        action.name = name;
        if (tagRename)
            action.isSelected = true;
    });
}

void OnboardingPlan::update(const QString &actionID, const std::function<void(OnboardingAction &)> &change)
{
    forEachAction(actionID, [&change](OnboardingAction &action, bool tagRename) {
        change(action);
        // Set after the callback has run, so no change made there can leave a tag rename switched
        // off.
        if (tagRename)
            action.isSelected = true;
    });
}

void OnboardingPlan::takeName(const OnboardingAction &from, const QString &actionID)
{
    setName(from.name, actionID);
}

void OnboardingPlan::takeSelection(const OnboardingAction &from, const QString &actionID)
{
    forEachAction(actionID, [&from](OnboardingAction &action, bool tagRename) {
        // A tag rename ignores the source's state, as it is withdrawn by removal and not by
        // deselection.
        action.isSelected = tagRename ? true : from.isSelected;
    });
}

void OnboardingPlan::setGroup(const QString &categoryID, bool selected)
{
    Group *g = group(categoryID);
    if (!g)
        return;
    if (g->rename)
        g->rename->isSelected = selected;
    for (OnboardingAction &action : g->creates) {
        if (!action.isCustom)
            action.isSelected = selected;
    }
}

OnboardingPlan::Result OnboardingPlan::addCustomTag(const QString &categoryID, const QString &name)
{
    Group *g = group(categoryID);
    if (!g)
        return std::unexpected(TagLibraryRules::ValidationError::of(Kind::unknownCategory));
    const QString cleaned = normalizedName(name);
    // Typing a proposal the user switched off switches it back on.
    for (OnboardingAction &action : g->creates) {
        // Only switched-off actions with the same name, apart from case, are candidates. Typing
        // "warm-up" can thus revive a proposal "Warm-Up", which keeps its own spelling and id.
        if (action.isSelected || !TagLibraryRules::sameNameIgnoringCase(normalizedName(action.name), cleaned))
            continue;
        if (validateCustomTag(categoryID, cleaned, action.id)) {
            action.isSelected = true;
            return action.id;
        }
        // The matching proposal cannot be switched on, so the search ends and the full check below
        // determines the result.
        break;
    }
    const Result checked = validateCustomTag(categoryID, name);
    if (!checked)
        return checked;
    // The serial is not lowered when a tag is removed, so an id is not handed out twice within a
    // plan: after custom:c:1 and custom:c:2, removing the second makes the next one custom:c:3.
    ++customSerial;
    OnboardingAction action;
    action.id = QStringLiteral("custom:") + categoryID + QLatin1Char(':') + QString::number(customSerial);
    action.kind = OnboardingAction::Kind::createTag(categoryID);
    action.name = *checked;
    action.isSelected = true;
    action.requiresConsent = false;
    action.isCustom = true;
    g->creates.append(action);
    return action.id;
}

void OnboardingPlan::removeCustom(const QString &actionID)
{
    // The isCustom test protects the planner's proposals: their ids match nothing here, and they
    // can only be switched off.
    for (Group &g : groups)
        g.creates.removeIf([&actionID](const OnboardingAction &a) { return a.isCustom && a.id == actionID; });
}

std::optional<QString> OnboardingPlan::beginTagRename(const QString &tagID)
{
    for (Group &g : groups) {
        const qsizetype index = g.existingTagIDs.indexOf(tagID);
        if (index < 0)
            continue;
        // Beginning again returns the open rename with its typed text intact and keeps it to one
        // rename per tag.
        if (const auto existing = g.tagRename(tagID))
            return existing->id;
        OnboardingAction action;
        action.id = tagRenameID(tagID);
        action.kind = OnboardingAction::Kind::renameTag(g.categoryID, tagID, g.existingTags.at(index));
        // Starts with the stored name, so the rename counts as unchanged until a different name is
        // set.
        action.name = g.existingTags.at(index);
        action.isSelected = true;
        g.tagRenames.append(action);
        return action.id;
    }
    return std::nullopt;
}

OnboardingPlan::Result OnboardingPlan::renameExistingTag(const QString &tagID, const QString &name)
{
    const std::optional<QString> id = beginTagRename(tagID);
    if (!id)
        return std::unexpected(TagLibraryRules::ValidationError::of(Kind::unknownTarget));
    // The name is stored before it is checked, so a refused name stays in the plan as typed and
    // the error goes to the caller.
    setName(name, *id);
    const Result checked = validateTagRename(tagID, name);
    // Going back to the stored name withdraws the rename altogether, yet the unchanged error is
    // still returned. Callers should expect it as an ordinary outcome.
    if (!checked && checked.error().kind == Kind::unchanged)
        discardTagRename(tagID);
    return checked;
}

void OnboardingPlan::discardTagRename(const QString &tagID)
{
    for (Group &g : groups)
        g.tagRenames.removeIf([&tagID](const OnboardingAction &a) { return isTagRename(a) && a.kind.tagID == tagID; });
}

void OnboardingPlan::pruneUnchangedTagRenames()
{
    for (Group &g : groups)
        g.tagRenames.removeIf([](const OnboardingAction &a) { return a.isUnchangedTagRename(); });
}

OnboardingPlan OnboardingPlan::carryingCustomTags(const OnboardingPlan &previous) const
{
    OnboardingPlan fresh = *this;
    for (const OnboardingAction &old : previous.tagRenameActions()) {
        if (!isTagRename(old))
            continue;
        // A tag that is gone or was renamed meanwhile loses the edit.
        bool stillNamed = false;
        for (const Group &g : std::as_const(fresh.groups)) {
            const qsizetype index = g.existingTagIDs.indexOf(old.kind.tagID);
            if (index >= 0) {
                // kind.from is the name the tag had when the rename began. If the user renamed
                // "House" but the fresh plan now lists "Club House", the edit is dropped.
                stillNamed = g.existingTags.at(index) == old.kind.from;
                break;
            }
        }
        if (!stillNamed)
            continue;
        if (const auto id = fresh.beginTagRename(old.kind.tagID))
            fresh.takeName(old, *id);
    }
    // Renames are settled before custom tags are added, because addCustomTag() checks against the
    // planned names: a custom "House" can depend on the existing "House" having been renamed.
    fresh.pruneUnchangedTagRenames();
    for (const OnboardingAction &custom : previous.customActions()) {
        // Custom tags get ids from the fresh plan, so ids remembered from the previous one may no
        // longer fit. A tag that is refused is left behind without a report.
        const Result added = fresh.addCustomTag(custom.categoryID(), custom.name);
        // addCustomTag() always leaves its action selected; this restores the earlier state, so a
        // custom tag that was switched off stays off.
        if (added)
            fresh.takeSelection(custom, *added);
    }
    return fresh;
}

size_t qHash(const OnboardingPlan::Group &g, size_t seed) noexcept
{
    // Hashes the same fields the defaulted operator== compares. Equal groups must hash alike, so a
    // field excluded from the comparison has to leave the hash as well.
    seed = qHashMulti(seed, g.categoryID, g.currentName, g.hasDefaultName, g.existingTags, g.existingTagIDs);
    seed = hashOptional(g.slotName, seed);
    seed = g.rename ? qHashMulti(seed, true, *g.rename) : qHashMulti(seed, false);
    return qHashMulti(seed, g.creates, g.alreadyPresent, g.droppedForLimit, g.tagRenames);
}

size_t qHash(const OnboardingPlan &plan, size_t seed) noexcept
{
    // customSerial takes part here and in operator==, so a plan in which a custom tag was added
    // and removed again differs from an untouched one.
    return qHashMulti(seed, plan.situation, plan.templateChoice, plan.groups, plan.unplacedSlots, plan.customSerial);
}
