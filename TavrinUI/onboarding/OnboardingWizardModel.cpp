/*
 * Holds the wizard's inputs and view state and announces each change by signal. Most setters
 * compare, store and then emit, while changes of template, categories or style proposal go through
 * rebuildPlan(), which makes a new plan and clears the old messages. The constructor links these
 * signals to two collective ones, frameChanged for the footer and planRevisionChanged for the tags
 * step, and to the analysis timing. Timing does not begin until appeared() is called or a step or
 * report change triggers it, and disappeared() invalidates waits still running.
 */
#include "OnboardingWizardModel.h"

#include "onboarding/OnboardingPlanner.h"

namespace {

// Stores before emitting, so slots read the new value. An equal value emits nothing, which also
// stops two-way bindings from looping. The sender must be an OnboardingWizardModel, as the cast is
// unchecked.
template <typename T, typename Signal>
void assign(QObject *sender, T &field, const T &value, Signal signal)
{
    if (field == value)
        return;
    field = value;
    (static_cast<OnboardingWizardModel *>(sender)->*signal)();
}

} // namespace

// Without an initial template the choice follows My Tags: recommended when on, noMyTags when off.
// Without animation the analysis counts as settled from the start.
OnboardingWizardModel::OnboardingWizardModel(Inputs inputs, OnboardingStep initialStep, bool animates,
                                             bool myTagsEnabled, std::optional<OnboardingTemplate> initialTemplate,
                                             const Seeds &seeds, std::optional<bool> telemetryConsent,
                                             OnboardingWizardActions actions, QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs)), m_animates(animates), m_actions(std::move(actions)),
      m_step(initialStep), m_template(initialTemplate.value_or(myTagsEnabled ? OnboardingTemplate::recommended
                                                                             : OnboardingTemplate::noMyTags)),
      m_myTagsEnabled(myTagsEnabled), m_analysisSettled(!animates), m_telemetryConsent(telemetryConsent)
{
    OnboardingPlan plan = OnboardingPlanner::plan(m_template, m_inputs.categories, m_inputs.styleProposal);
    // Custom tags are added before the selection pass, so selectedTagNames can match them as well.
    for (const auto &[categoryID, name] : seeds.customTags)
        (void)plan.addCustomTag(categoryID, name);
    if (!seeds.selectedTagNames.isEmpty()) {
        for (const OnboardingAction &action : plan.actions()) {
            if (seeds.selectedTagNames.contains(action.name))
                plan.update(action.id, [](OnboardingAction &a) { a.isSelected = true; });
        }
    }
    for (const auto &[tagID, name] : seeds.tagRenames)
        (void)plan.renameExistingTag(tagID, name);
    m_plan = plan;
    // Baseline for the reportChanged handler below, so that a report given at construction is not
    // taken for a new arrival.
    m_hadReport = m_inputs.report.has_value();
    for (auto signal : {&OnboardingWizardModel::stepChanged, &OnboardingWizardModel::templateChanged,
                        &OnboardingWizardModel::myTagsEnabledChanged, &OnboardingWizardModel::planChanged,
                        &OnboardingWizardModel::outcomeChanged, &OnboardingWizardModel::telemetryConsentChanged,
                        &OnboardingWizardModel::telemetryDeferredChanged})
        connect(this, signal, this, &OnboardingWizardModel::frameChanged);
    // One user action may raise the revision several times. Choosing another template emits
    // templateChanged, planChanged and outcomeChanged, so it goes up by three. Bindings should
    // rely on the change, not on the amount.
    for (auto signal : {&OnboardingWizardModel::planChanged, &OnboardingWizardModel::outcomeChanged,
                        &OnboardingWizardModel::editingActionChanged, &OnboardingWizardModel::focusedActionChanged,
                        &OnboardingWizardModel::customDraftsChanged, &OnboardingWizardModel::templateChanged,
                        &OnboardingWizardModel::myTagsEnabledChanged})
        connect(this, signal, this, [this] {
            ++m_planRevision;
            emit planRevisionChanged();
        });
    connect(this, &OnboardingWizardModel::stepChanged, this, &OnboardingWizardModel::restartAnalysisTiming);
    // Only a report appearing or vanishing restarts the timing. Replacing one report with another
    // leaves a running wait alone, so frequent updates cannot keep postponing the move to the
    // library step.
    connect(this, &OnboardingWizardModel::reportChanged, this, [this] {
        if (m_inputs.report.has_value() == m_hadReport)
            return;
        m_hadReport = m_inputs.report.has_value();
        restartAnalysisTiming();
    });
}

void OnboardingWizardModel::appeared()
{
    restartAnalysisTiming();
}

QVariant OnboardingWizardModel::reportValue() const
{
    return m_inputs.report ? QVariant::fromValue(*m_inputs.report) : QVariant();
}

void OnboardingWizardModel::setReport(const std::optional<HealthReport> &report)
{
    assign(this, m_inputs.report, report, &OnboardingWizardModel::reportChanged);
}

void OnboardingWizardModel::setHasLibrary(bool value)
{
    assign(this, m_inputs.hasLibrary, value, &OnboardingWizardModel::hasLibraryChanged);
}

void OnboardingWizardModel::setCategories(const QList<TagCategory> &categories)
{
    if (m_inputs.categories == categories)
        return;
    m_inputs.categories = categories;
    // Categories have no signal of their own; views learn of them through the planChanged and
    // outcomeChanged that the rebuild emits.
    rebuildPlan();
}

void OnboardingWizardModel::setStyleProposal(const StyleTagProposal &proposal)
{
    if (m_inputs.styleProposal == proposal)
        return;
    m_inputs.styleProposal = proposal;
    rebuildPlan();
}

void OnboardingWizardModel::setStep(OnboardingStep step)
{
    assign(this, m_step, step, &OnboardingWizardModel::stepChanged);
}

void OnboardingWizardModel::setChosenTemplate(OnboardingTemplate value)
{
    if (m_template == value)
        return;
    m_template = value;
    // Slots of this signal still see the old plan; planChanged from the rebuild brings them up to
    // date.
    emit templateChanged();
    // Reset without a signal, since rebuildPlan() ends with outcomeChanged, which covers the count
    // too.
    m_appliedCount.reset();
    rebuildPlan();
}

void OnboardingWizardModel::setMyTagsEnabled(bool value)
{
    assign(this, m_myTagsEnabled, value, &OnboardingWizardModel::myTagsEnabledChanged);
}

void OnboardingWizardModel::setCustomDraft(const QString &categoryID, const QString &text)
{
    // value() returns an empty string for an unknown category, so contains() is needed to tell
    // that from a stored empty draft. A first empty text is therefore stored and announced.
    if (m_customDrafts.value(categoryID) == text && m_customDrafts.contains(categoryID))
        return;
    m_customDrafts.insert(categoryID, text);
    emit customDraftsChanged();
}

void OnboardingWizardModel::setEditingAction(const std::optional<QString> &actionID)
{
    assign(this, m_editingAction, actionID, &OnboardingWizardModel::editingActionChanged);
}

void OnboardingWizardModel::setAnalysisSettled(bool value)
{
    assign(this, m_analysisSettled, value, &OnboardingWizardModel::analysisSettledChanged);
}

void OnboardingWizardModel::setAskBeforeTagManager(bool value)
{
    assign(this, m_askBeforeTagManager, value, &OnboardingWizardModel::askBeforeTagManagerChanged);
}

void OnboardingWizardModel::setTelemetryConsent(std::optional<bool> value)
{
    assign(this, m_telemetryConsent, value, &OnboardingWizardModel::telemetryConsentChanged);
}

void OnboardingWizardModel::setTelemetryDeferred(bool value)
{
    assign(this, m_telemetryDeferred, value, &OnboardingWizardModel::telemetryDeferredChanged);
}

void OnboardingWizardModel::setAppliedCount(std::optional<int> count)
{
    assign(this, m_appliedCount, count, &OnboardingWizardModel::outcomeChanged);
}

void OnboardingWizardModel::setIssues(const QHash<QString, QString> &issues)
{
    assign(this, m_issues, issues, &OnboardingWizardModel::outcomeChanged);
}

void OnboardingWizardModel::setErrorText(const std::optional<QString> &text)
{
    assign(this, m_errorText, text, &OnboardingWizardModel::outcomeChanged);
}

// Central point for focus changes: it informs the views, then the host, then closes a rename that
// lost the focus. Passing the key of the action being edited keeps its rename open.
void OnboardingWizardModel::setFocusedAction(const std::optional<QString> &key)
{
    if (m_focusedAction == key)
        return;
    m_focusedAction = key;
    emit focusedActionChanged();
    // The host gets a plain yes or no, so moving from one field to another sends true again.
    if (m_actions.onTextInput)
        m_actions.onTextInput(key.has_value());
    // Another field took the focus, or none has it: the inline rename ends.
    if (m_editingAction && key != m_editingAction) {
        m_editingAction.reset();
        emit editingActionChanged();
        // A rename left with its old name is removed from the plan. The applied count and messages
        // stay, as ending a rename is no new edit.
        m_plan.pruneUnchangedTagRenames();
        emit planChanged();
    }
}

// The prefix keeps own-tag fields apart from rename fields, whose keys are bare action ids.
QString OnboardingWizardModel::draftFocusKey(const QString &categoryID)
{
    return QStringLiteral("draft:") + categoryID;
}

void OnboardingWizardModel::editPlan(const std::function<void(OnboardingPlan &)> &edit)
{
    edit(m_plan);
    emit planChanged();
    // The count no longer describes the edited plan. The outcomeChanged from clearOutcome()
    // announces this reset as well.
    m_appliedCount.reset();
    clearOutcome();
}

void OnboardingWizardModel::editPlanKeepingOutcome(const std::function<void(OnboardingPlan &)> &edit)
{
    edit(m_plan);
    emit planChanged();
}

void OnboardingWizardModel::setPlan(const OnboardingPlan &plan)
{
    assign(this, m_plan, plan, &OnboardingWizardModel::planChanged);
}

void OnboardingWizardModel::disappeared()
{
    // Pending callbacks compare their run number with this one and end without effect, so a hidden
    // wizard does not change step by itself.
    ++m_timingRun;
    if (m_actions.onTextInput)
        m_actions.onTextInput(false);
}

void OnboardingWizardModel::setStepValue(int value)
{
    // A number that matches no step is ignored and the current step stays.
    if (const auto step = onboardingStepFromRawValue(value))
        setStep(*step);
}

void OnboardingWizardModel::setTemplateName(const QString &name)
{
    if (const auto value = onboardingTemplateFromRawValue(name))
        setChosenTemplate(*value);
}

QVariant OnboardingWizardModel::appliedCountValue() const
{
    // Null means nothing was confirmed, which views can tell apart from a number.
    return m_appliedCount ? QVariant(*m_appliedCount) : QVariant();
}

QVariant OnboardingWizardModel::telemetryConsentValue() const
{
    // Three states reach the views: null for unanswered, otherwise true or false.
    return m_telemetryConsent ? QVariant(*m_telemetryConsent) : QVariant();
}

void OnboardingWizardModel::setFocusedActionValue(const QString &key)
{
    // QML passes a plain string, so an empty one stands for no focus.
    setFocusedAction(key.isEmpty() ? std::nullopt : std::optional<QString>(key));
}

// The applied count is left alone here, so new categories from the host do not erase the result of
// a confirmation. setChosenTemplate() resets it itself.
void OnboardingWizardModel::rebuildPlan()
{
    const OnboardingPlan fresh = OnboardingPlanner::plan(m_template, m_inputs.categories, m_inputs.styleProposal);
    // m_plan must still hold the previous plan at this point, because the user's own tags are
    // taken from it.
    m_plan = fresh.carryingCustomTags(m_plan);
    emit planChanged();
    clearOutcome();
}

// Writes the fields directly instead of using the setters, which would emit once for the issues
// and again for the error text. The applied count is not part of this; callers that want it gone
// reset it first.
void OnboardingWizardModel::clearOutcome()
{
    // Emitted once even when nothing was set: the views re-read cheaply.
    m_issues.clear();
    m_errorText.reset();
    emit outcomeChanged();
}
