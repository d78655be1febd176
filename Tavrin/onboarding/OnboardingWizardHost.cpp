/*
 * Owns the onboarding wizard's model from open to close and connects it to the application. open
 * builds the model from current state plus a set of callbacks, refreshInputs passes later changes
 * on to it, and close undoes both the connections and the text input claim. The callbacks hold a
 * guarded pointer to the application state, so they do nothing once it is gone.
 */
#include "OnboardingWizardHost.h"

#include "AppState.h"
#include "onboarding/OnboardingPlanner.h"
#include "edits/MyTagLibraryEdits.h"
#include "deck/LiveFilter.h"
#include "deck/LibraryLookups.h"
#include "deck/DeckRequests.h"
#include "AppViewState.h"
#include "AppSettings.h"
#include "JournalStore.h"
#include "TelemetryService.h"
#include "core/TelemetryEvent.h"

#include <QTimer>

namespace {

// The same name must claim and release text input, so open and close share this constant.
const QString textInputSource = QStringLiteral("onboarding");

void closeAssistant(AppState &state)
{
    state.viewState()->setShowOnboardingWizard(false);
    state.settings()->setOnboardingVersion(1);
}

} // namespace

OnboardingWizardActions OnboardingWizardHost::actions(AppState *state)
{
    QPointer<AppState> app(state);
    OnboardingWizardActions a;
    a.confirmTags = [app](const QList<OnboardingPlanner::Step> &steps) -> std::optional<QString> {
        if (!app)
            return std::nullopt;
        return app->tagLibraryEdits()->applyOnboardingSteps(steps);
    };
    a.openTagManager = [app] {
        if (!app)
            return;
        closeAssistant(*app);
        // The tag manager opens after a delay, once the wizard has been told to hide. With app as
        // the timer's context, the call is dropped if the state is destroyed meanwhile.
        QTimer::singleShot(tagManagerDelay, app.data(), [app] {
            if (app)
                app->viewState()->setShowTagManager(true);
        });
    };
    // Ignored per field, because open and close already mark text input as active for the wizard's
    // whole life.
    a.onTextInput = [](bool) {};
    a.onFinish = [app] {
        if (app)
            closeAssistant(*app);
    };
    a.setMyTagsEnabled = [app](bool on) {
        if (app)
            app->liveFilter()->setMyTagsEnabled(on);
    };
    a.setTelemetryConsent = [app](bool share) {
        if (app)
            app->telemetry()->setConsent(share);
    };
    a.onTelemetryQuestionShown = [app] {
        if (!app)
            return;
        app->telemetry()->markPromptShown();
        if (app->telemetry()->promptDueThisLaunch())
            app->telemetry()->setPromptDueThisLaunch(false);
    };
    a.onComplete = [app] {
        if (app)
            app->telemetry()->record(TelemetryEvent::wizardFinish, 1);
    };
    a.onTemplateChosen = [app](OnboardingTemplate choice) {
        if (app)
            app->telemetry()->record(wizardTemplateEvent(choice), 1);
    };
    return a;
}

void OnboardingWizardHost::open()
{
    // Reopening replaces a wizard that is still there, and its connections go with it, so
    // refreshInputs isn't connected twice.
    close();
    if (!m_appState)
        return;
    AppState &state = *m_appState;
    OnboardingWizardModel::Inputs inputs;
    inputs.report = state.healthReport();
    inputs.hasLibrary = state.hasWorkingCopy();
    inputs.categories = state.lookups()->resolvedTagOverlay().categories;
    inputs.styleProposal = state.styleTagProposal();
    // A preview override wins over the stored setting, so the wizard starts with the value in
    // effect.
    const bool myTags = state.liveFilter()->previewMyTagsOverride().value_or(state.settings()->myTagsEnabled());
    m_wizard = new OnboardingWizardModel(std::move(inputs), state.viewState()->onboardingInitialStep(), true, myTags,
                                         std::nullopt, {}, state.telemetry()->consent(), actions(&state), this);
    state.deckRequests()->setTextInputActive(textInputSource, true);
    m_connections << connect(&state, &AppState::healthReportChanged, this, &OnboardingWizardHost::refreshInputs)
                  << connect(&state, &AppState::workingCopyChanged, this, &OnboardingWizardHost::refreshInputs)
                  << connect(state.journal(), &JournalStore::revisionChanged, this,
                             &OnboardingWizardHost::refreshInputs);
    emit wizardChanged();
}

void OnboardingWizardHost::close()
{
    // Connections go first, so no change signal reaches refreshInputs while the wizard is being
    // taken down. This also runs when there is no wizard.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_wizard)
        return;
    m_wizard->disappeared();
    if (m_appState)
        m_appState->deckRequests()->setTextInputActive(textInputSource, false);
    // Deletion waits for the event loop, so a wizard callback that led here can still return into
    // a living object. The pointer is cleared before the signal, so listeners see no wizard.
    m_wizard->deleteLater();
    m_wizard = nullptr;
    emit wizardChanged();
}

void OnboardingWizardHost::refreshInputs()
{
    if (!m_wizard || !m_appState)
        return;
    // Just these four inputs follow later changes. The starting step, the My Tags switch and the
    // telemetry consent are read once, in open.
    m_wizard->setReport(m_appState->healthReport());
    m_wizard->setHasLibrary(m_appState->hasWorkingCopy());
    m_wizard->setCategories(m_appState->lookups()->resolvedTagOverlay().categories);
    m_wizard->setStyleProposal(m_appState->styleTagProposal());
}
