/*
 * Gathers the application's state into WelcomeModel::Inputs and hands the finished screen state to
 * QML. Nothing is cached: a change signal makes QML read state again, which runs inputs,
 * WelcomeModel and WelcomeScreenState::make afresh. The actions check for the application state
 * before they use it, and load also consults the current model.
 */
#include "WelcomeViewModel.h"

#include "AppState.h"
#include "apply/ApplyCoordinator.h"
#include "LibraryRefresh.h"
#include "AppSettings.h"
#include "SnapshotStore.h"
#include "RekordboxMonitor.h"
#include "BridgeSetupRunner.h"
#include "FeedbackService.h"

#include <QDir>

WelcomeViewModel::WelcomeViewModel(QObject *parent)
    : AppStateModel(parent), volumeRoots(WelcomeCopy::defaultVolumeRoots()), home(QDir::homePath())
{}

void WelcomeViewModel::watchInputs(AppState *s, BridgeSetupRunner *r)
{
    // Application state and runner are tested separately, so either can be null and the other is
    // still watched.
    if (s) {
        watch(s, &AppState::bridgeReadinessChanged);
        watch(s->libraryRefresh(), &LibraryRefresh::isRefreshingLibraryChanged);
        watch(s->applyCoordinator(), &ApplyCoordinator::isApplyingChanged);
        watch(s->applyCoordinator(), &ApplyCoordinator::isUndoingApplyChanged);
        watch(s->libraryRefresh(), &LibraryRefresh::lastRefreshErrorChanged);
        watch(s->snapshotStore(), &SnapshotStore::loadStateChanged);
        watch(s->rekordboxMonitor(), &RekordboxMonitor::isRekordboxRunningChanged);
        watch(s->settings(), &AppSettings::dbPathChanged);
        watch(s->settings(), &AppSettings::bridgeDirChanged);
    }
    if (r) {
        watch(r, &BridgeSetupRunner::isRunningChanged);
        watch(r, &BridgeSetupRunner::lastExitStatusChanged);
        watch(r, &BridgeSetupRunner::completedRunsChanged);
        // The log has its own signal, so a new log line doesn't rebuild the whole screen state.
        watch(r, &BridgeSetupRunner::logChanged, this, &WelcomeViewModel::setupLogChanged);
    }
}

void WelcomeViewModel::inputsReplaced()
{
    // New sources can change both properties, so both are announced.
    emit changed();
    emit setupLogChanged();
}

WelcomeModel::Inputs WelcomeViewModel::inputs() const
{
    WelcomeModel::Inputs in;
    in.home = home;
    // Without a runner or an application state, the matching fields keep their defaults.
    if (m_runner) {
        in.setupRunning = m_runner->isRunning();
        // setupSucceeded stays absent while there is no exit status. Status 0 gives true and any
        // other value false, which blockerFor turns into setupFailed.
        if (const auto status = m_runner->lastExitStatus())
            in.setupSucceeded = *status == 0;
    }
    if (AppState *s = m_appState) {
        in.readiness = s->bridgeReadiness();
        in.dbPath = AppSettings::expandTilde(s->settings()->dbPath());
        in.canRunBridgeSetup = s->settings()->hasBridgeSetupScript();
        in.rekordboxRunning = s->rekordboxMonitor()->isRekordboxRunning();
        in.isLoading = s->libraryRefresh()->isRefreshingLibrary();
        // An undo reloads the library itself: a load waits for it as for an apply.
        in.isApplying = s->applyCoordinator()->isApplying() || s->applyCoordinator()->isUndoingApply();
        in.refreshError = s->libraryRefresh()->lastRefreshError();
        const auto &loadState = s->snapshotStore()->loadState();
        if (loadState.kind == SnapshotStore::LoadStateKind::failed)
            in.workingCopyFailure = loadState.failure;
    }
    return in;
}

QVariantMap WelcomeViewModel::state() const
{
    return WelcomeScreenState::make(model(), volumeRoots, home).toVariantMap();
}

QString WelcomeViewModel::setupLog() const
{
    return m_runner ? m_runner->log() : QString();
}

void WelcomeViewModel::refresh()
{
    // Reading state again also repeats the disk check for a disconnected drive when the library
    // isn't found.
    emit changed();
}

void WelcomeViewModel::load()
{
    if (!m_appState)
        return;
    // Checked again at the moment of the call, because the button stays enabled during a load and
    // the state may have changed since it was drawn.
    const WelcomeModel current = model();
    if (current.blocker || current.isLoading || current.isApplying)
        return;
    m_appState->libraryRefresh()->reloadLibrary();
}

void WelcomeViewModel::setUpBridge()
{
    if (m_runner && m_appState)
        m_runner->run(m_appState->settings()->bridgeDir());
}

void WelcomeViewModel::chooseDatabase(const QUrl &url)
{
    if (!m_appState || !url.isLocalFile())
        return;
    m_appState->settings()->setDbPath(url.toLocalFile());
    m_appState->settings()->setDbPathIsManual(true);
}

void WelcomeViewModel::chooseBridgeFolder(const QUrl &url)
{
    if (!m_appState || !url.isLocalFile())
        return;
    m_appState->settings()->setBridgeDir(url.toLocalFile());
}

void WelcomeViewModel::sendFeedback()
{
    if (m_appState)
        m_appState->feedback()->setIsPresented(true);
}

void WelcomeViewModel::markShown()
{
    // Writes the setting just the first time, so showing the screen again changes nothing.
    if (m_appState && !m_appState->settings()->hasSeenOnboarding())
        m_appState->settings()->setHasSeenOnboarding(true);
}
