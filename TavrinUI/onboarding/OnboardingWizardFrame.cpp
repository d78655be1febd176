// The wizard's frame: what the footer offers, what its primary button does,
// the confirmation of the tags step, the hand-off to the tag manager and the
// analysis step's timing.
#include "OnboardingWizardModel.h"

#include "onboarding/OnboardingCopy.h"

#include <QTimer>

// Off the tags step there is never tag work, which is what lets primaryAction() and primaryTitle()
// treat the other steps as plain navigation.
OnboardingPlanner::TagStepWork OnboardingWizardModel::currentTagStepWork() const
{
    if (m_step != OnboardingStep::tags)
        return OnboardingPlanner::TagStepWork::none();
    return OnboardingPlanner::tagStepWork(m_template, m_plan.selectedCount(), m_myTagsEnabled,
                                          m_appliedCount.has_value());
}

// Blocks the welcome step until the consent question is answered or deferred. Either answer
// unblocks it, a refusal included, because the test is for a stored value and not for true.
// Without a setTelemetryConsent callback it never blocks.
bool OnboardingWizardModel::primaryButtonDisabled() const
{
    return m_step == OnboardingStep::welcome && asksTelemetry() && !m_telemetryConsent && !m_telemetryDeferred;
}

// Outstanding tag work names the button first. Without such a title it depends on whether a step
// follows.
QString OnboardingWizardModel::primaryTitle() const
{
    if (const auto title = OnboardingCopy::primaryTitle(currentTagStepWork()))
        return *title;
    return next(m_step) ? OnboardingCopy::next() : OnboardingCopy::finish();
}

QString OnboardingWizardModel::stepTitle() const
{
    return OnboardingCopy::title(m_step);
}

QString OnboardingWizardModel::progressText() const
{
    return OnboardingCopy::progress(m_step);
}

bool OnboardingWizardModel::showsBack() const
{
    return previous(m_step).has_value();
}

// Skipping is offered while the primary button would do tag work instead of moving on, and a step
// follows.
bool OnboardingWizardModel::showsSkip() const
{
    return currentTagStepWork().kase != OnboardingPlanner::TagStepWork::Case::none && next(m_step).has_value();
}

QString OnboardingWizardModel::tagManagerQuestion() const
{
    return OnboardingCopy::leaveForTagManagerMessage(m_plan.selectedCount());
}

void OnboardingWizardModel::goToStep(OnboardingStep step)
{
    // Clearing the focus first ends an open inline rename and tells the host that text input is
    // over, before the views switch.
    setFocusedAction(std::nullopt);
    setStep(step);
}

void OnboardingWizardModel::primaryAction()
{
    if (primaryButtonDisabled())
        return;
    using Case = OnboardingPlanner::TagStepWork::Case;
    switch (currentTagStepWork().kase) {
    // The wizard stays on this step whatever the result. A success sets the applied count, which
    // currentTagStepWork() takes into account on the next press.
    case Case::confirmTags:
        (void)confirmTagSelection();
        return;
    case Case::none:
        if (const auto following = next(m_step)) {
            goToStep(*following);
        } else {
            // Completing the last step reports onComplete before onFinish; closeAssistant() sends
            // onFinish alone, so the host can tell the two apart.
            if (m_actions.onComplete)
                m_actions.onComplete();
            if (m_actions.onFinish)
                m_actions.onFinish();
        }
        return;
    case Case::disableMyTags:
        setFocusedAction(std::nullopt);
        // The setter changes the wizard's own state and does not reach the host, so the callback
        // must follow it.
        setMyTagsEnabled(false);
        if (m_actions.setMyTagsEnabled)
            m_actions.setMyTagsEnabled(false);
        if (m_actions.onTemplateChosen)
            m_actions.onTemplateChosen(OnboardingTemplate::noMyTags);
        return;
    case Case::enableMyTags:
        setMyTagsEnabled(true);
        if (m_actions.setMyTagsEnabled)
            m_actions.setMyTagsEnabled(true);
        return;
    }
}

void OnboardingWizardModel::goBack()
{
    if (const auto earlier = previous(m_step))
        goToStep(*earlier);
}

void OnboardingWizardModel::skipStep()
{
    if (!showsSkip())
        return;
    if (const auto following = next(m_step))
        goToStep(*following);
}

void OnboardingWizardModel::closeAssistant()
{
    if (m_actions.onFinish)
        m_actions.onFinish();
}

// Turns the plan into steps and hands them to the host. Issues or a host failure are stored for
// display and give false, leaving the applied count and My Tags untouched.
bool OnboardingWizardModel::confirmTagSelection()
{
    setFocusedAction(std::nullopt);
    // Renames that change nothing are dropped before resolving. The variant that keeps the outcome
    // is used because this tidying is not an edit by the user.
    editPlanKeepingOutcome([](OnboardingPlan &plan) { plan.pruneUnchangedTagRenames(); });
    const OnboardingPlanner::Resolution resolution = OnboardingPlanner::resolve(m_plan.actions(), m_inputs.categories);
    if (!resolution.issues.isEmpty()) {
        QHash<QString, QString> issues;
        for (const OnboardingPlanner::Issue &issue : resolution.issues) {
            // An action with several issues shows the first one reported.
            if (!issues.contains(issue.actionID))
                issues.insert(issue.actionID, issue.error.message());
        }
        setIssues(issues);
        return false;
    }
    // Nothing to queue counts as success, but no applied count is set and no callback runs.
    if (resolution.steps.isEmpty())
        return true;
    // A missing confirmTags callback yields no failure text and is therefore treated as queued.
    const std::optional<QString> failure =
        m_actions.confirmTags ? m_actions.confirmTags(resolution.steps) : std::optional<QString>();
    if (failure) {
        setErrorText(failure);
        return false;
    }
    // Counts resolved steps, which need not equal the number of selected actions.
    setAppliedCount(int(resolution.steps.size()));
    if (m_actions.onTemplateChosen)
        m_actions.onTemplateChosen(m_template);
    // Queued tags imply that My Tags is in use, so it is switched on here if it was off.
    if (!m_myTagsEnabled) {
        setMyTagsEnabled(true);
        if (m_actions.setMyTagsEnabled)
            m_actions.setMyTagsEnabled(true);
    }
    return true;
}

void OnboardingWizardModel::openTagManagerNow()
{
    setAskBeforeTagManager(false);
    // The custom template is reported at the hand-off to the tag manager; other templates are
    // reported from confirmTagSelection() or primaryAction().
    if (m_template == OnboardingTemplate::custom && m_actions.onTemplateChosen)
        m_actions.onTemplateChosen(OnboardingTemplate::custom);
    if (m_actions.openTagManager)
        m_actions.openTagManager();
}

void OnboardingWizardModel::queueAndContinue()
{
    setAskBeforeTagManager(false);
    // If confirming fails, the tag manager stays closed and the user remains with the issues or
    // the error text.
    if (confirmTagSelection())
        openTagManagerNow();
}

void OnboardingWizardModel::discardAndContinue()
{
    // Discarding means not queueing: the selection itself stays in the plan.
    openTagManagerNow();
}

void OnboardingWizardModel::cancelTagManagerQuestion()
{
    setAskBeforeTagManager(false);
}

void OnboardingWizardModel::chooseTelemetryConsent(bool share)
{
    setTelemetryConsent(share);
    setTelemetryDeferred(false);
    if (m_actions.setTelemetryConsent)
        m_actions.setTelemetryConsent(share);
}

void OnboardingWizardModel::deferTelemetryQuestion()
{
    // Deferring stores no answer and does not call the host's consent callback. The flag keeps the
    // primary button enabled if the user comes back to the welcome step.
    setTelemetryDeferred(true);
    goToStep(OnboardingStep::analysis);
}

void OnboardingWizardModel::telemetryQuestionShown()
{
    if (m_actions.onTelemetryQuestionShown)
        m_actions.onTelemetryQuestionShown();
}

void OnboardingWizardModel::schedule(std::chrono::milliseconds wait, std::function<void()> callback)
{
    if (m_scheduler) {
        m_scheduler(wait, std::move(callback));
        return;
    }
    // With this as the context object, Qt drops the callback if the model is destroyed before the
    // wait ends.
    QTimer::singleShot(wait, this, std::move(callback));
}

// Runs the sequence of settling, then moving on to the library step. With a report present from
// the start that takes 900 + 500 = 1400 ms. A report arriving after 300 ms restarts it, so
// settling comes at 1200 ms and the move at 1700 ms.
void OnboardingWizardModel::restartAnalysisTiming()
{
    // A newer run makes every wait of an older one end without effect.
    const quint64 run = ++m_timingRun;
    // The run number has already been raised, so leaving the analysis step also cancels its
    // pending waits.
    if (!m_animates || m_step != OnboardingStep::analysis)
        return;
    auto advance = [this, run] {
        // Without a report the sequence stops here; the report's arrival starts a new run through
        // reportChanged.
        if (run != m_timingRun || !m_inputs.report)
            return;
        schedule(analysisAdvanceDelay, [this, run] {
            if (run != m_timingRun || m_step != OnboardingStep::analysis)
                return;
            goToStep(OnboardingStep::library);
        });
    };
    // Once settled, the first wait is not repeated: a report that comes later leads on after 500
    // ms.
    if (m_analysisSettled) {
        advance();
        return;
    }
    schedule(analysisSettleDelay, [this, run, advance] {
        if (run != m_timingRun)
            return;
        setAnalysisSettled(true);
        advance();
    });
}
