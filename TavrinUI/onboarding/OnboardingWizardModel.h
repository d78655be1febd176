#pragma once

#include "OnboardingWizardActions.h"
#include "health/HealthReport.h"
#include "model/TagCategory.h"
#include "onboarding/OnboardingPlan.h"
#include "onboarding/OnboardingStep.h"
#include "onboarding/StyleTagProposal.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>

// The setup assistant's inputs and view state, kept consistent: a change of
// the categories, the style proposal or the template rebuilds the plan and
// carries the user's own edits into it; the keyboard focus leaving an inline
// rename ends it. Nothing is persisted: the next opening starts afresh. The
// wizard never changes the application itself; every effect goes through
// `actions`. Main thread.
class OnboardingWizardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The host makes the wizard.")
    Q_PROPERTY(int step READ stepValue WRITE setStepValue NOTIFY stepChanged)
    Q_PROPERTY(QString templateName READ templateName WRITE setTemplateName NOTIFY templateChanged)
    Q_PROPERTY(bool myTagsEnabled READ myTagsEnabled WRITE setMyTagsEnabled NOTIFY myTagsEnabledChanged)
    Q_PROPERTY(bool hasLibrary READ hasLibrary NOTIFY hasLibraryChanged)
    Q_PROPERTY(bool animates READ animates CONSTANT)
    Q_PROPERTY(bool analysisSettled READ analysisSettled WRITE setAnalysisSettled NOTIFY analysisSettledChanged)
    Q_PROPERTY(QVariant appliedCount READ appliedCountValue NOTIFY outcomeChanged)
    Q_PROPERTY(QString errorText READ errorTextValue NOTIFY outcomeChanged)
    Q_PROPERTY(bool askBeforeTagManager READ askBeforeTagManager WRITE setAskBeforeTagManager NOTIFY
                   askBeforeTagManagerChanged)
    Q_PROPERTY(QVariant telemetryConsent READ telemetryConsentValue NOTIFY telemetryConsentChanged)
    Q_PROPERTY(bool telemetryDeferred READ telemetryDeferred WRITE setTelemetryDeferred NOTIFY telemetryDeferredChanged)
    Q_PROPERTY(QString focusedAction READ focusedActionValue WRITE setFocusedActionValue NOTIFY focusedActionChanged)
    Q_PROPERTY(QString editingAction READ editingActionValue NOTIFY editingActionChanged)
    // The report for the views: a HealthReport or null, with the two numbers they show.
    Q_PROPERTY(QVariant reportValue READ reportValue NOTIFY reportChanged)
    Q_PROPERTY(int reportScore READ reportScore NOTIFY reportChanged)
    Q_PROPERTY(int reportTrackCount READ reportTrackCount NOTIFY reportChanged)
    // The frame: header, footer and the moves between steps.
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY stepChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY stepChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY frameChanged)
    Q_PROPERTY(bool primaryButtonDisabled READ primaryButtonDisabled NOTIFY frameChanged)
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY stepChanged)
    Q_PROPERTY(bool showsSkip READ showsSkip NOTIFY frameChanged)
    Q_PROPERTY(bool asksTelemetry READ asksTelemetry NOTIFY frameChanged)
    Q_PROPERTY(QString tagManagerQuestion READ tagManagerQuestion NOTIFY frameChanged)
    Q_PROPERTY(QString tagsLead READ tagsLead NOTIFY planChanged)
    Q_PROPERTY(QVariantList templateCards READ templateCards NOTIFY frameChanged)
    Q_PROPERTY(bool showsPlan READ showsPlan NOTIFY frameChanged)
    Q_PROPERTY(QString outcomeText READ outcomeText NOTIFY frameChanged)
    // Bumped on every change the tags step draws from; bindings that call the
    // functions below read it to be re-evaluated.
    Q_PROPERTY(int planRevision READ planRevision NOTIFY planRevisionChanged)
    // The plan's categories in order; equal lists keep the cards (and an open
    // rename field) in place while the user types.
    Q_PROPERTY(QStringList groupIDs READ groupIDs NOTIFY planChanged)
    Q_PROPERTY(bool showsGapSummary READ showsGapSummary NOTIFY planChanged)
    Q_PROPERTY(QStringList gapLines READ gapLines NOTIFY planChanged)
    Q_PROPERTY(bool showsStyleNote READ showsStyleNote NOTIFY frameChanged)
    Q_PROPERTY(QString unplacedText READ unplacedText NOTIFY frameChanged)
    Q_PROPERTY(bool showsMyTagsOffNote READ showsMyTagsOffNote NOTIFY frameChanged)
    Q_PROPERTY(bool showsWithoutMyTagsPanel READ showsWithoutMyTagsPanel NOTIFY frameChanged)
    Q_PROPERTY(bool showsTagManagerHint READ showsTagManagerHint NOTIFY frameChanged)

public:
    struct Inputs {
        std::optional<HealthReport> report;
        bool hasLibrary = false;
        QList<TagCategory> categories;
        StyleTagProposal styleProposal;
    };
    // The user's edits to show the wizard in a prepared state; the
    // application passes none.
    struct Seeds {
        QList<std::pair<QString, QString>> customTags; // category id, name
        QSet<QString> selectedTagNames;                // actions with exactly this name get selected
        QList<std::pair<QString, QString>> tagRenames; // tag id, new name
    };

    OnboardingWizardModel(Inputs inputs, OnboardingStep initialStep, bool animates, bool myTagsEnabled,
                          std::optional<OnboardingTemplate> initialTemplate, const Seeds &seeds,
                          std::optional<bool> telemetryConsent, OnboardingWizardActions actions,
                          QObject *parent = nullptr);

    // Inputs; the host may replace them while the wizard is shown.
    [[nodiscard]] const std::optional<HealthReport> &report() const { return m_inputs.report; }
    [[nodiscard]] bool hasLibrary() const { return m_inputs.hasLibrary; }
    [[nodiscard]] const QList<TagCategory> &categories() const { return m_inputs.categories; }
    [[nodiscard]] const StyleTagProposal &styleProposal() const { return m_inputs.styleProposal; }
    [[nodiscard]] bool animates() const { return m_animates; }
    [[nodiscard]] const OnboardingWizardActions &actions() const { return m_actions; }
    void setReport(const std::optional<HealthReport> &report);
    void setHasLibrary(bool value);
    void setCategories(const QList<TagCategory> &categories);
    void setStyleProposal(const StyleTagProposal &proposal);
    void setActions(OnboardingWizardActions actions) { m_actions = std::move(actions); }

    // View state.
    [[nodiscard]] OnboardingStep step() const { return m_step; }
    [[nodiscard]] OnboardingTemplate chosenTemplate() const { return m_template; }
    [[nodiscard]] bool myTagsEnabled() const { return m_myTagsEnabled; }
    [[nodiscard]] const QHash<QString, QString> &customDrafts() const { return m_customDrafts; }
    [[nodiscard]] const std::optional<QString> &editingAction() const { return m_editingAction; }
    [[nodiscard]] const OnboardingPlan &plan() const { return m_plan; }
    [[nodiscard]] bool analysisSettled() const { return m_analysisSettled; }
    [[nodiscard]] std::optional<int> appliedCount() const { return m_appliedCount; }
    [[nodiscard]] const QHash<QString, QString> &issues() const { return m_issues; }
    [[nodiscard]] const std::optional<QString> &errorText() const { return m_errorText; }
    [[nodiscard]] bool askBeforeTagManager() const { return m_askBeforeTagManager; }
    [[nodiscard]] std::optional<bool> telemetryConsent() const { return m_telemetryConsent; }
    [[nodiscard]] bool telemetryDeferred() const { return m_telemetryDeferred; }
    [[nodiscard]] const std::optional<QString> &focusedAction() const { return m_focusedAction; }

    void setStep(OnboardingStep step);
    // A change rebuilds the plan and clears the last confirmation's count.
    void setChosenTemplate(OnboardingTemplate value);
    void setMyTagsEnabled(bool value);
    void setCustomDraft(const QString &categoryID, const QString &text);
    void setEditingAction(const std::optional<QString> &actionID);
    void setAnalysisSettled(bool value);
    void setAskBeforeTagManager(bool value);
    void setTelemetryConsent(std::optional<bool> value);
    void setTelemetryDeferred(bool value);
    // The outcome of a confirmation.
    void setAppliedCount(std::optional<int> count);
    void setIssues(const QHash<QString, QString> &issues);
    void setErrorText(const std::optional<QString> &text);
    // "draft:" + category id for an own-tag field, an action id for a rename
    // field, none when no field of the wizard has the focus.
    void setFocusedAction(const std::optional<QString> &key);
    static QString draftFocusKey(const QString &categoryID);

    // An edit of the plan by a control: clears the last confirmation's outcome.
    void editPlan(const std::function<void(OnboardingPlan &)> &edit);
    // The end of an inline rename: the outcome stays.
    void editPlanKeepingOutcome(const std::function<void(OnboardingPlan &)> &edit);
    // A confirmation replaces the plan as it stands.
    void setPlan(const OnboardingPlan &plan);

    // The wizard comes on screen: the analysis timing starts.
    Q_INVOKABLE void appeared();
    // The wizard leaves the screen.
    Q_INVOKABLE void disappeared();

    [[nodiscard]] QVariant reportValue() const;
    [[nodiscard]] int reportScore() const { return m_inputs.report ? int(m_inputs.report->score) : 0; }
    [[nodiscard]] int reportTrackCount() const { return m_inputs.report ? int(m_inputs.report->trackCount) : 0; }

    // ---- The frame (header, footer, navigation and the analysis timing) ----

    // Runs a callback after a wait on the main thread; tests pass a fake clock.
    using Scheduler = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
    static constexpr std::chrono::milliseconds analysisSettleDelay{900};
    static constexpr std::chrono::milliseconds analysisAdvanceDelay{500};
    void setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }

    [[nodiscard]] OnboardingPlanner::TagStepWork currentTagStepWork() const;
    [[nodiscard]] bool primaryButtonDisabled() const;
    [[nodiscard]] QString primaryTitle() const;
    [[nodiscard]] QString stepTitle() const;
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] bool showsBack() const;
    [[nodiscard]] bool showsSkip() const;
    [[nodiscard]] bool asksTelemetry() const { return bool(m_actions.setTelemetryConsent); }
    [[nodiscard]] QString tagManagerQuestion() const;

    // Clears the focus, then shows the step.
    void goToStep(OnboardingStep step);
    Q_INVOKABLE void primaryAction();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void skipStep();
    // "Close Assistant" and Escape: onFinish only.
    Q_INVOKABLE void closeAssistant();
    // True when the selection was queued or there was nothing to queue.
    Q_INVOKABLE bool confirmTagSelection();
    Q_INVOKABLE void openTagManagerNow();
    // The three answers to "Queue Your Selection First?".
    Q_INVOKABLE void queueAndContinue();
    Q_INVOKABLE void discardAndContinue();
    Q_INVOKABLE void cancelTagManagerQuestion();
    // The welcome step's usage-statistics question.
    Q_INVOKABLE void chooseTelemetryConsent(bool share);
    Q_INVOKABLE void deferTelemetryQuestion();
    Q_INVOKABLE void telemetryQuestionShown();
    // Restarts the analysis step's timed sequence (on each change of step or
    // of the report's presence).
    void restartAnalysisTiming();

    // ---- The tags step ----
    [[nodiscard]] QString tagsLead() const;
    // Each {name, title, subtitle, systemImage, selected}, the templates the situation offers.
    [[nodiscard]] QVariantList templateCards() const;
    Q_INVOKABLE void chooseTemplate(const QString &name);
    [[nodiscard]] bool showsPlan() const;
    [[nodiscard]] QString outcomeText() const;
    [[nodiscard]] int planRevision() const { return m_planRevision; }
    [[nodiscard]] QStringList groupIDs() const;
    [[nodiscard]] bool showsGapSummary() const { return m_plan.situation == OnboardingSituation::established; }
    // The gap summary's lines; empty when every role is covered.
    [[nodiscard]] QStringList gapLines() const;
    [[nodiscard]] bool showsStyleNote() const;
    [[nodiscard]] QString unplacedText() const;
    [[nodiscard]] bool showsMyTagsOffNote() const;
    [[nodiscard]] bool showsWithoutMyTagsPanel() const { return m_template == OnboardingTemplate::noMyTags; }
    [[nodiscard]] bool showsTagManagerHint() const;
    // One category card: header, category rename, the ids of its chips, issue
    // lines, notes and the own-tag row. Empty for an unknown category.
    Q_INVOKABLE QVariantMap groupInfo(const QString &categoryID) const;
    // The chip of the existing tag at `index` of a category.
    Q_INVOKABLE QVariantMap existingChip(const QString &categoryID, int index) const;
    // The chip of a create action (suggestion or own tag).
    Q_INVOKABLE QVariantMap suggestionChip(const QString &actionID) const;

    // Chip actions. Each plan edit clears the last confirmation's outcome,
    // except the end of a rename.
    Q_INVOKABLE void startTagRename(const QString &tagID);
    Q_INVOKABLE void startRename(const QString &actionID);
    Q_INVOKABLE void finishRename();
    Q_INVOKABLE void setActionName(const QString &name, const QString &actionID);
    Q_INVOKABLE void toggleSelection(const QString &actionID);
    // The chip's button clears the focus; its context menu leaves it alone.
    Q_INVOKABLE void removeOwnTag(const QString &actionID, bool clearFocus);
    Q_INVOKABLE void revertTagRename(const QString &tagID);
    // A category rename behind a consent switch, with the category's suggestions.
    Q_INVOKABLE void setCategoryConsent(const QString &categoryID, bool on);
    // The check button of a category rename without consent; the focus stays.
    Q_INVOKABLE void toggleCategoryRename(const QString &actionID);
    // A tag rename's short issue text, or none.
    [[nodiscard]] std::optional<QString> tagRenameIssue(const OnboardingAction &action) const;
    // A create action's short issue text, or none.
    [[nodiscard]] std::optional<QString> createIssue(const OnboardingAction &action) const;

    // The own-tag row: the draft per category, its live message, adding it.
    Q_INVOKABLE QString customDraft(const QString &categoryID) const { return m_customDrafts.value(categoryID); }
    Q_INVOKABLE void setCustomDraftText(const QString &categoryID, const QString &text)
    {
        setCustomDraft(categoryID, text);
    }
    // None while the draft would be accepted, is blank, or would switch a
    // deselected suggestion of that name back on.
    [[nodiscard]] std::optional<QString> customTagMessage(const QString &categoryID, const QString &draft) const;
    Q_INVOKABLE void commitCustomTag(const QString &categoryID);
    // The plan section's button: straight to the tag manager, or after asking
    // while a selection waits.
    Q_INVOKABLE void manageTags();
    // The custom template's hint button; may turn My Tags on first.
    Q_INVOKABLE void handOffToTagManager(bool turnMyTagsOn);

    // For the views.
    [[nodiscard]] int stepValue() const { return rawValue(m_step); }
    void setStepValue(int value);
    [[nodiscard]] QString templateName() const { return rawValue(m_template); }
    void setTemplateName(const QString &name);
    [[nodiscard]] QVariant appliedCountValue() const;
    [[nodiscard]] QString errorTextValue() const { return m_errorText.value_or(QString()); }
    [[nodiscard]] QVariant telemetryConsentValue() const;
    [[nodiscard]] QString focusedActionValue() const { return m_focusedAction.value_or(QString()); }
    void setFocusedActionValue(const QString &key);
    [[nodiscard]] QString editingActionValue() const { return m_editingAction.value_or(QString()); }

signals:
    void reportChanged();
    void hasLibraryChanged();
    void stepChanged();
    void templateChanged();
    void myTagsEnabledChanged();
    void customDraftsChanged();
    void editingActionChanged();
    void planChanged();
    void analysisSettledChanged();
    void outcomeChanged();
    void askBeforeTagManagerChanged();
    void telemetryConsentChanged();
    void telemetryDeferredChanged();
    void focusedActionChanged();
    // Anything the footer reads may have changed.
    void frameChanged();
    void planRevisionChanged();

private:
    void rebuildPlan();
    void clearOutcome();
    void schedule(std::chrono::milliseconds wait, std::function<void()> callback);

    Inputs m_inputs;
    bool m_animates = false;
    OnboardingWizardActions m_actions;

    OnboardingStep m_step = OnboardingStep::welcome;
    OnboardingTemplate m_template = OnboardingTemplate::recommended;
    bool m_myTagsEnabled = true;
    QHash<QString, QString> m_customDrafts;
    std::optional<QString> m_editingAction;
    OnboardingPlan m_plan;
    bool m_analysisSettled = true;
    std::optional<int> m_appliedCount;
    QHash<QString, QString> m_issues;
    std::optional<QString> m_errorText;
    bool m_askBeforeTagManager = false;
    std::optional<bool> m_telemetryConsent;
    bool m_telemetryDeferred = false;
    std::optional<QString> m_focusedAction;
    Scheduler m_scheduler;
    quint64 m_timingRun = 0;
    int m_planRevision = 0;
    bool m_hadReport = false;
};
