// The tags step's data for the views: the situation, the templates offered,
// the gap summary, the plan's category cards with their chips, and the edits
// they make.
#include "OnboardingWizardModel.h"

#include "mytag/TagLibraryRules.h"
#include "onboarding/OnboardingCopy.h"
#include "onboarding/OnboardingPlanner.h"

namespace {

// Only a truly empty string is replaced. A name made of spaces passes through as it is unless the
// caller normalized it first, as groupInfo does for its accessible name.
QString shownOrUnnamed(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("(unnamed)") : name;
}

QString issueLine(const QString &name, const QString &issue)
{
    return QStringLiteral("“") + name + QStringLiteral("”: ") + issue;
}

} // namespace

QString OnboardingWizardModel::tagsLead() const
{
    return OnboardingCopy::tagsLead(m_plan.situation);
}

QVariantList OnboardingWizardModel::templateCards() const
{
    // The one-card list is the starting point and is swapped for the full set only in the noTags
    // and defaultNames situations. In an established library the only card is therefore noMyTags.
    QList<OnboardingTemplate> offered{OnboardingTemplate::noMyTags};
    if (m_plan.situation == OnboardingSituation::noTags || m_plan.situation == OnboardingSituation::defaultNames)
        offered = allOnboardingTemplates();
    // A lone card acts as a switch and gets a checkmark when selected. With several cards they act
    // as a radio group, so the selected one gets the filled radio circle instead.
    const bool single = offered.size() == 1;
    QVariantList cards;
    for (OnboardingTemplate value : offered) {
        const bool selected = value == m_template;
        cards.append(QVariantMap{{QStringLiteral("name"), rawValue(value)},
                                 {QStringLiteral("title"), OnboardingCopy::title(value)},
                                 {QStringLiteral("subtitle"), OnboardingCopy::subtitle(value)},
                                 {QStringLiteral("systemImage"), OnboardingCopy::systemImage(value)},
                                 {QStringLiteral("selected"), selected},
                                 {QStringLiteral("mark"), !selected ? QStringLiteral("circle")
                                                          : single  ? QStringLiteral("checkmark.circle.fill")
                                                                    : QStringLiteral("largecircle.fill.circle")}});
    }
    return cards;
}

void OnboardingWizardModel::chooseTemplate(const QString &name)
{
    // An unknown name is ignored before focus or template is touched.
    const auto chosen = onboardingTemplateFromRawValue(name);
    if (!chosen)
        return;
    setFocusedAction(std::nullopt);
    // A single card works as a switch: clicking it again turns it off.
    const bool single = templateCards().size() == 1;
    // With noMyTags as the only card and already chosen, a click sets recommended. With the full
    // list, clicking the chosen card sets the same template again.
    setChosenTemplate(single && *chosen == m_template ? OnboardingTemplate::recommended : *chosen);
}

bool OnboardingWizardModel::showsPlan() const
{
    return m_template != OnboardingTemplate::noMyTags && m_plan.situation != OnboardingSituation::noCategories;
}

QString OnboardingWizardModel::outcomeText() const
{
    // The test is on the optional and not on the number, so an applied count of 0 still gives a
    // text. The result is empty only while no count is set.
    return m_appliedCount ? OnboardingCopy::applied(*m_appliedCount) : QString();
}

QStringList OnboardingWizardModel::groupIDs() const
{
    // The ids keep the plan's order and are the keys by which groupInfo and existingChip find a
    // group.
    QStringList ids;
    for (const OnboardingPlan::Group &group : m_plan.groups)
        ids.append(group.categoryID);
    return ids;
}

QStringList OnboardingWizardModel::gapLines() const
{
    // Gaps are worked out from the input categories, not from the plan's groups with their pending
    // creates and renames.
    return OnboardingCopy::gapLines(OnboardingPlanner::gaps(m_inputs.categories));
}

bool OnboardingWizardModel::showsStyleNote() const
{
    if (m_inputs.styleProposal.styles.isEmpty())
        return false;
    for (const OnboardingPlan::Group &group : m_plan.groups) {
        // The first group in the style slot decides the answer; groups after it are not looked at.
        if (group.slotName == styleSlotName())
            return group.isEmpty() && !group.creates.isEmpty();
    }
    return false;
}

QString OnboardingWizardModel::unplacedText() const
{
    return m_plan.unplacedSlots.isEmpty() ? QString() : OnboardingCopy::unplaced(m_plan.unplacedSlots);
}

bool OnboardingWizardModel::showsMyTagsOffNote() const
{
    return !m_myTagsEnabled && m_template != OnboardingTemplate::noMyTags;
}

bool OnboardingWizardModel::showsTagManagerHint() const
{
    // The hint belongs to the custom template alone, and is left out where the library is
    // established or has no categories.
    return m_template == OnboardingTemplate::custom && m_plan.situation != OnboardingSituation::established
           && m_plan.situation != OnboardingSituation::noCategories;
}

// Collects what a category card shows into one map. The issue lists come from createIssue and
// tagRenameIssue and the draft's message from customTagMessage, so the card applies the same rules
// as the chips. An unknown id gives an empty map.
QVariantMap OnboardingWizardModel::groupInfo(const QString &categoryID) const
{
    const OnboardingPlan::Group *found = nullptr;
    for (const OnboardingPlan::Group &group : m_plan.groups) {
        if (group.categoryID == categoryID)
            found = &group;
    }
    if (!found)
        return {};
    const OnboardingPlan::Group &group = *found;
    const bool renameSelected = group.rename && group.rename->isSelected;
    int selectedCreates = 0;
    // Starts true, so a group without creates gets the ownTags title. One suggestion that is not
    // custom is enough to switch it to suggestedTags.
    bool allCustom = true;
    QStringList createIDs;
    QStringList createIssues;
    for (const OnboardingAction &action : group.creates) {
        selectedCreates += action.isSelected ? 1 : 0;
        allCustom = allCustom && action.isCustom;
        createIDs.append(action.id);
        if (const auto issue = createIssue(action))
            createIssues.append(issueLine(action.name, *issue));
    }
    QStringList existingIssues;
    for (const OnboardingAction &rename : group.tagRenames) {
        // The line names the tag by the name it is renamed from, because the new name is the text
        // at fault and may be empty or half typed.
        if (const auto issue = tagRenameIssue(rename))
            existingIssues.append(issueLine(rename.kind.from, *issue));
    }
    // A note is set only for a group without creates. A group with a slot and no rename gets
    // noSuggestions; a group with no slot and no tag renames gets untouched. In the remaining
    // cases a rename is there to be shown, so the note stays empty.
    QString note;
    if (group.creates.isEmpty()) {
        if (group.slotName && !group.rename)
            note = OnboardingCopy::noSuggestions();
        else if (!group.slotName && group.tagRenames.isEmpty())
            note = OnboardingCopy::untouched();
    }
    // A category without a stored draft yields an empty string here, which makes draftEmpty true
    // and draftMessage empty below.
    const QString draft = m_customDrafts.value(categoryID);
    const QString cleanedName = TagLibraryRules::normalizedName(group.currentName);
    // The count adds existing tags and selected creates only: 5 existing tags with 2 of 4
    // suggestions selected start the text with "7/". The title receives the new category name only
    // while the rename is selected.
    QVariantMap info{
        {QStringLiteral("categoryID"), categoryID},
        {QStringLiteral("title"),
         OnboardingCopy::groupTitle(group.currentName,
                                    renameSelected ? std::optional(group.rename->name) : std::nullopt)},
        {QStringLiteral("count"), QStringLiteral("%1/%2")
                                      .arg(group.existingTags.size() + selectedCreates)
                                      .arg(TagLibraryRules::maxTagsPerCategory)},
        {QStringLiteral("hasRename"), group.rename.has_value()},
        {QStringLiteral("existingCount"), int(group.existingTagIDs.size())},
        {QStringLiteral("existingIssues"), existingIssues},
        {QStringLiteral("suggestionsTitle"), allCustom ? OnboardingCopy::ownTags() : OnboardingCopy::suggestedTags()},
        {QStringLiteral("createIDs"), createIDs},
        {QStringLiteral("createIssues"), createIssues},
        {QStringLiteral("note"), note},
        {QStringLiteral("dropped"),
         group.droppedForLimit.isEmpty() ? QString() : OnboardingCopy::droppedForLimit(group.droppedForLimit)},
        {QStringLiteral("draft"), draft},
        {QStringLiteral("draftEmpty"), TagLibraryRules::normalizedName(draft).isEmpty()},
        {QStringLiteral("draftMessage"), customTagMessage(categoryID, draft).value_or(QString())},
        {QStringLiteral("draftKey"), draftFocusKey(categoryID)},
        {QStringLiteral("ownTagAccessibleName"),
         OnboardingCopy::addCustomTag() + QStringLiteral(" in ") + shownOrUnnamed(cleanedName)},
    };
    // Without a rename these keys are absent, not empty; hasRename tells the two cases apart.
    if (group.rename) {
        const OnboardingAction &rename = *group.rename;
        info.insert(QStringLiteral("renameID"), rename.id);
        info.insert(QStringLiteral("renameName"), rename.name);
        info.insert(QStringLiteral("renameSelected"), rename.isSelected);
        info.insert(QStringLiteral("renameConsent"), rename.requiresConsent);
        info.insert(QStringLiteral("consentText"), OnboardingCopy::consent(group.currentName, rename.name));
        info.insert(QStringLiteral("renameCheckLabel"),
                    (rename.isSelected ? QStringLiteral("Deselect ") : QStringLiteral("Select ")) + rename.name);
        // Behind a consent switch no issue line is shown.
        info.insert(QStringLiteral("renameIssue"), rename.requiresConsent ? QString() : m_issues.value(rename.id));
    }
    return info;
}

QVariantMap OnboardingWizardModel::existingChip(const QString &categoryID, int index) const
{
    for (const OnboardingPlan::Group &group : m_plan.groups) {
        if (group.categoryID != categoryID)
            continue;
        // Ids and names are parallel lists read with the same index, so the index must fit both.
        // One that does not, such as an index kept from a longer list, gives an empty map.
        if (index < 0 || index >= group.existingTagIDs.size() || index >= group.existingTags.size())
            return {};
        const QString &tagID = group.existingTagIDs.at(index);
        const QString &original = group.existingTags.at(index);
        const std::optional<OnboardingAction> rename = group.tagRename(tagID);
        // A rename action alone does not make a chip changed. A renameTag action from "Rock" whose
        // text still normalizes to "Rock" has hasRename true and changed false. An action of
        // another kind counts as changed whatever its name is.
        const bool changed = rename
                             && (rename->kind.kase != OnboardingAction::Kind::Case::renameTag
                                 || TagLibraryRules::normalizedName(rename->name) != rename->kind.from);
        // While nothing has changed, the label keeps the original name. The "name" key below still
        // carries the rename's text exactly as typed.
        const QString shown = changed ? rename->name : original;
        return {{QStringLiteral("tagID"), tagID},
                {QStringLiteral("renameID"), rename ? rename->id : QString()},
                {QStringLiteral("name"), rename ? rename->name : original},
                {QStringLiteral("label"), shownOrUnnamed(shown)},
                {QStringLiteral("changed"), changed},
                {QStringLiteral("hasRename"), rename.has_value()},
                {QStringLiteral("editing"), rename && m_editingAction == rename->id},
                {QStringLiteral("hasIssue"), rename && tagRenameIssue(*rename).has_value()},
                {QStringLiteral("help"),
                 changed ? OnboardingCopy::renamedTagHelp(original) : OnboardingCopy::existingTagHelp()},
                {QStringLiteral("accessibleName"),
                 changed ? OnboardingCopy::renamedTagAccessibility(shown, original) : original}};
    }
    return {};
}

// The action id is the only key, so every group is searched. An id that is no longer in the plan
// gives an empty map.
QVariantMap OnboardingWizardModel::suggestionChip(const QString &actionID) const
{
    for (const OnboardingPlan::Group &group : m_plan.groups) {
        for (const OnboardingAction &action : group.creates) {
            if (action.id != actionID)
                continue;
            return {{QStringLiteral("id"), action.id},
                    {QStringLiteral("name"), action.name},
                    {QStringLiteral("label"), shownOrUnnamed(action.name)},
                    {QStringLiteral("selected"), action.isSelected},
                    {QStringLiteral("custom"), action.isCustom},
                    {QStringLiteral("editing"), m_editingAction == action.id},
                    {QStringLiteral("hasIssue"), createIssue(action).has_value()},
                    {QStringLiteral("accessibleName"), action.name
                                                           + (action.isSelected ? QStringLiteral(", selected, remove")
                                                                                : QStringLiteral(", suggestion, add"))},
                    {QStringLiteral("removeText"), OnboardingCopy::removeCustomTag(action.name)}};
        }
    }
    return {};
}

std::optional<QString> OnboardingWizardModel::tagRenameIssue(const OnboardingAction &action) const
{
    // An issue stored for this action wins over a fresh check and is returned for any kind of
    // action.
    if (const auto it = m_issues.constFind(action.id); it != m_issues.constEnd())
        return *it;
    if (action.kind.kase != OnboardingAction::Kind::Case::renameTag)
        return std::nullopt;
    const OnboardingPlan::Result checked = m_plan.validateTagRename(action.kind.tagID, action.name);
    // A rename that has just been opened still has its old name, so "unchanged" is not reported as
    // an issue. finishRename prunes such renames later.
    if (checked || checked.error().kind == TagLibraryRules::ValidationError::Kind::unchanged)
        return std::nullopt;
    return checked.error().message();
}

std::optional<QString> OnboardingWizardModel::createIssue(const OnboardingAction &action) const
{
    // A stored issue is returned even for a deselected action; only the fresh check below depends
    // on the selection.
    if (const auto it = m_issues.constFind(action.id); it != m_issues.constEnd())
        return *it;
    if (!action.isSelected)
        return std::nullopt;
    // This action is already in the plan, so its own id goes along with the name. customTagMessage
    // checks a draft that is not in the plan yet and passes no id.
    const OnboardingPlan::Result checked = m_plan.validateCustomTag(action.categoryID(), action.name, action.id);
    if (checked)
        return std::nullopt;
    return checked.error().message();
}

void OnboardingWizardModel::startTagRename(const QString &tagID)
{
    std::optional<QString> id;
    // The id is read straight after this call, so the code relies on editPlan running the function
    // before it returns. The rename has to exist in the plan before editing and focus can point to
    // it.
    editPlan([&](OnboardingPlan &plan) { id = plan.beginTagRename(tagID); });
    if (!id)
        return;
    setEditingAction(id);
    setFocusedAction(id);
}

void OnboardingWizardModel::startRename(const QString &actionID)
{
    // Editing a deselected suggestion also selects it. Unlike startTagRename, this works on an
    // action that is already in the plan.
    editPlan([&](OnboardingPlan &plan) {
        plan.update(actionID, [](OnboardingAction &action) { action.isSelected = true; });
    });
    setEditingAction(actionID);
    setFocusedAction(actionID);
}

void OnboardingWizardModel::finishRename()
{
    // Clearing the editing first keeps the focus rule from pruning twice.
    setEditingAction(std::nullopt);
    setFocusedAction(std::nullopt);
    // Pruning is housekeeping and not an edit by the user, so it goes through
    // editPlanKeepingOutcome where the edits use editPlan.
    editPlanKeepingOutcome([](OnboardingPlan &plan) { plan.pruneUnchangedTagRenames(); });
}

void OnboardingWizardModel::setActionName(const QString &name, const QString &actionID)
{
    // The text is not checked here. createIssue and tagRenameIssue judge it when a card or chip is
    // built.
    editPlan([&](OnboardingPlan &plan) { plan.setName(name, actionID); });
}

void OnboardingWizardModel::toggleSelection(const QString &actionID)
{
    setFocusedAction(std::nullopt);
    editPlan([&](OnboardingPlan &plan) {
        plan.update(actionID, [](OnboardingAction &action) { action.isSelected = !action.isSelected; });
    });
}

void OnboardingWizardModel::removeOwnTag(const QString &actionID, bool clearFocus)
{
    // Focus goes before the action does, so that it does not name an action already removed. The
    // caller decides, as focus may be somewhere else.
    if (clearFocus)
        setFocusedAction(std::nullopt);
    editPlan([&](OnboardingPlan &plan) { plan.removeCustom(actionID); });
}

void OnboardingWizardModel::revertTagRename(const QString &tagID)
{
    // The action id is derived from the tag id, so editing and focus end only if this very tag is
    // being edited; an edit of another tag goes on. Both are cleared before the rename they point
    // to is discarded.
    if (m_editingAction == OnboardingPlan::tagRenameID(tagID)) {
        setEditingAction(std::nullopt);
        setFocusedAction(std::nullopt);
    }
    editPlan([&](OnboardingPlan &plan) { plan.discardTagRename(tagID); });
}

void OnboardingWizardModel::setCategoryConsent(const QString &categoryID, bool on)
{
    editPlan([&](OnboardingPlan &plan) { plan.setGroup(categoryID, on); });
}

void OnboardingWizardModel::toggleCategoryRename(const QString &actionID)
{
    // Flips the selection as toggleSelection does, but leaves the focus where it is.
    editPlan([&](OnboardingPlan &plan) {
        plan.update(actionID, [](OnboardingAction &action) { action.isSelected = !action.isSelected; });
    });
}

std::optional<QString> OnboardingWizardModel::customTagMessage(const QString &categoryID, const QString &draft) const
{
    const QString cleaned = TagLibraryRules::normalizedName(draft);
    // A blank draft is not an error, so an untouched field shows no message.
    if (cleaned.isEmpty())
        return std::nullopt;
    const OnboardingPlan::Result checked = m_plan.validateCustomTag(categoryID, draft);
    if (checked)
        return std::nullopt;
    if (checked.error().kind == TagLibraryRules::ValidationError::Kind::duplicateName) {
        // Adding switches the deselected suggestion of that name back on.
        for (const OnboardingPlan::Group &group : m_plan.groups) {
            if (group.categoryID != categoryID)
                continue;
            for (const OnboardingAction &action : group.creates) {
                // With "Ambient" deselected, the draft "ambient" reported as a duplicate matches
                // here and gets no message. With "Ambient" selected the test fails and the
                // duplicate message is returned.
                if (!action.isSelected && action.name.toLower() == cleaned.toLower())
                    return std::nullopt;
            }
        }
    }
    return checked.error().message();
}

void OnboardingWizardModel::commitCustomTag(const QString &categoryID)
{
    const QString draft = m_customDrafts.value(categoryID);
    if (TagLibraryRules::normalizedName(draft).isEmpty())
        return;
    OnboardingPlan::Result added;
    editPlan([&](OnboardingPlan &plan) { added = plan.addCustomTag(categoryID, draft); });
    // A refused tag leaves the draft and the focus alone, so the text can be corrected.
    if (!added)
        return;
    setCustomDraft(categoryID, QString());
    // Focus goes back to the same category's draft field, ready for the next tag.
    setFocusedAction(draftFocusKey(categoryID));
}

void OnboardingWizardModel::manageTags()
{
    // The plan section's button leaves My Tags as they are.
    handOffToTagManager(false);
}

void OnboardingWizardModel::handOffToTagManager(bool turnMyTagsOn)
{
    setFocusedAction(std::nullopt);
    // This has to come before selectedCount is read below; otherwise renames that change nothing
    // would still be in the plan when the remaining work is judged.
    editPlanKeepingOutcome([](OnboardingPlan &plan) { plan.pruneUnchangedTagRenames(); });
    // The model's own flag is set first and the callback, if there is one, is told afterwards.
    // Both come before tagStepWork, which takes the flag as input.
    if (turnMyTagsOn && !m_myTagsEnabled) {
        setMyTagsEnabled(true);
        if (m_actions.setMyTagsEnabled)
            m_actions.setMyTagsEnabled(true);
    }
    // Only confirmTags leads to the question; any other result opens the tag manager at once.
    if (OnboardingPlanner::tagStepWork(m_template, m_plan.selectedCount(), m_myTagsEnabled, m_appliedCount.has_value())
            .kase
        == OnboardingPlanner::TagStepWork::Case::confirmTags)
        setAskBeforeTagManager(true);
    else
        openTagManagerNow();
}
