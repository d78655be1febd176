// The tags step's data for the views: the situation, the templates offered,
// the plan's category cards with their chips, and the edits they make.
#include "OnboardingWizardModel.h"

#include "onboarding/OnboardingCopy.h"
#include "onboarding/OnboardingPlanner.h"

namespace {

QVariantMap chip(const OnboardingAction &action, const QHash<QString, QString> &issues)
{
    return {{QStringLiteral("id"), action.id},
            {QStringLiteral("name"), action.name},
            {QStringLiteral("selected"), action.isSelected},
            {QStringLiteral("custom"), action.isCustom},
            {QStringLiteral("issue"), issues.value(action.id)}};
}

} // namespace

QString OnboardingWizardModel::tagsLead() const
{
    return OnboardingCopy::tagsLead(m_plan.situation);
}

QVariantList OnboardingWizardModel::templateCards() const
{
    QList<OnboardingTemplate> offered{OnboardingTemplate::noMyTags};
    if (m_plan.situation == OnboardingSituation::noTags || m_plan.situation == OnboardingSituation::defaultNames)
        offered = allOnboardingTemplates();
    QVariantList cards;
    for (OnboardingTemplate value : offered) {
        cards.append(QVariantMap{{QStringLiteral("name"), rawValue(value)},
                                 {QStringLiteral("title"), OnboardingCopy::title(value)},
                                 {QStringLiteral("subtitle"), OnboardingCopy::subtitle(value)},
                                 {QStringLiteral("systemImage"), OnboardingCopy::systemImage(value)},
                                 {QStringLiteral("selected"), value == m_template}});
    }
    return cards;
}

void OnboardingWizardModel::chooseTemplate(const QString &name)
{
    setFocusedAction(std::nullopt);
    setTemplateName(name);
}

bool OnboardingWizardModel::showsPlan() const
{
    return m_template != OnboardingTemplate::noMyTags && m_plan.situation != OnboardingSituation::noCategories;
}

QVariantList OnboardingWizardModel::planGroups() const
{
    QVariantList groups;
    for (const OnboardingPlan::Group &group : m_plan.groups) {
        QVariantList existing;
        for (qsizetype i = 0; i < group.existingTags.size(); ++i)
            existing.append(group.effectiveName(i));
        QVariantList creates;
        for (const OnboardingAction &action : group.creates)
            creates.append(chip(action, m_issues));
        const std::optional<QString> target =
            group.rename && group.rename->isSelected ? std::optional(group.rename->name) : std::nullopt;
        groups.append(QVariantMap{{QStringLiteral("categoryID"), group.categoryID},
                                  {QStringLiteral("title"), OnboardingCopy::groupTitle(group.currentName, target)},
                                  {QStringLiteral("existing"), existing},
                                  {QStringLiteral("creates"), creates},
                                  {QStringLiteral("renameIssue"),
                                   group.rename ? m_issues.value(group.rename->id) : QString()}});
    }
    return groups;
}

QString OnboardingWizardModel::outcomeText() const
{
    return m_appliedCount ? OnboardingCopy::applied(*m_appliedCount) : QString();
}

void OnboardingWizardModel::toggleAction(const QString &actionID)
{
    setFocusedAction(std::nullopt);
    editPlan([&](OnboardingPlan &plan) {
        plan.update(actionID, [](OnboardingAction &action) { action.isSelected = !action.isSelected; });
    });
}

QString OnboardingWizardModel::customTagMessage(const QString &categoryID, const QString &name) const
{
    if (name.trimmed().isEmpty())
        return {};
    const OnboardingPlan::Result checked = m_plan.validateCustomTag(categoryID, name);
    return checked ? QString() : checked.error().message();
}

QString OnboardingWizardModel::commitCustomTag(const QString &categoryID, const QString &name)
{
    const QString refusal = customTagMessage(categoryID, name);
    if (!refusal.isEmpty() || name.trimmed().isEmpty())
        return refusal;
    editPlan([&](OnboardingPlan &plan) { (void)plan.addCustomTag(categoryID, name); });
    setCustomDraft(categoryID, QString());
    return {};
}

void OnboardingWizardModel::manageTags()
{
    if (m_plan.selectedCount() > 0 && !m_appliedCount)
        setAskBeforeTagManager(true);
    else
        openTagManagerNow();
}
