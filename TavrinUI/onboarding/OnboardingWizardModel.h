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
    Q_PROPERTY(int step READ stepValue WRITE setStepValue NOTIFY stepChanged)
    Q_PROPERTY(QString templateName READ templateName WRITE setTemplateName NOTIFY templateChanged)
    Q_PROPERTY(bool myTagsEnabled READ myTagsEnabled WRITE setMyTagsEnabled NOTIFY myTagsEnabledChanged)
    Q_PROPERTY(bool hasLibrary READ hasLibrary NOTIFY hasLibraryChanged)
    Q_PROPERTY(bool animates READ animates CONSTANT)
    Q_PROPERTY(bool analysisSettled READ analysisSettled WRITE setAnalysisSettled NOTIFY analysisSettledChanged)
    Q_PROPERTY(QVariant appliedCount READ appliedCountValue NOTIFY outcomeChanged)
    Q_PROPERTY(QString errorText READ errorTextValue NOTIFY outcomeChanged)
    Q_PROPERTY(bool askBeforeTagManager READ askBeforeTagManager WRITE setAskBeforeTagManager
                   NOTIFY askBeforeTagManagerChanged)
    Q_PROPERTY(QVariant telemetryConsent READ telemetryConsentValue NOTIFY telemetryConsentChanged)
    Q_PROPERTY(bool telemetryDeferred READ telemetryDeferred WRITE setTelemetryDeferred NOTIFY telemetryDeferredChanged)
    Q_PROPERTY(QString focusedAction READ focusedActionValue WRITE setFocusedActionValue NOTIFY focusedActionChanged)
    Q_PROPERTY(QString editingAction READ editingActionValue NOTIFY editingActionChanged)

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
        QList<std::pair<QString, QString>> customTags;  // category id, name
        QSet<QString> selectedTagNames;                 // actions with exactly this name get selected
        QList<std::pair<QString, QString>> tagRenames;  // tag id, new name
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

    // The wizard leaves the screen.
    void disappeared();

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

private:
    void rebuildPlan();
    void clearOutcome();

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
};
