/*
 * Holds the main window's tab and passes on changes in the app state's services as signals of its
 * own. The getters read those services on each call; watchAppState() decides which of their
 * signals makes which property stale, and appStateReplaced() announces the properties again after
 * a swap. setTab() refuses to switch during an apply or undo, while menu requests go through
 * menuRequested(), which brings up the deck first. Snapshot changes lead to the set-up assistant's
 * offer, once per new stamp.
 */
#include "RootViewModel.h"

#include "AppState.h"
#include "deck/DeckRequests.h"
#include "apply/ApplyCoordinator.h"
#include "AppViewState.h"
#include "AppSettings.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "CompanionServer.h"
#include "AppUpdater.h"
#include "FeedbackService.h"
#include "LibraryHealthViewModel.h"
#include "TelemetryService.h"

#include <QTimer>

void RootViewModel::watchAppState(AppState *appState)
{
    if (!appState)
        return;
    // Three coordinator signals share this one because isApplyBusy() is true as soon as one of
    // three flags is.
    auto busy = [this] { emit isApplyBusyChanged(); };
    auto telemetry = [this] { emit showsTelemetryPromptButtonChanged(); };
    watch(appState->applyCoordinator(), &ApplyCoordinator::isApplyingChanged, busy);
    watch(appState->applyCoordinator(), &ApplyCoordinator::isUndoingApplyChanged, busy);
    watch(appState->applyCoordinator(), &ApplyCoordinator::remoteApplyStateChanged, busy);
    watch(appState->journal(), &JournalStore::entriesChanged, &RootViewModel::reviewTabTitleChanged);
    watch(appState->applyCoordinator(), &ApplyCoordinator::unsettledRunChanged, &RootViewModel::reviewTabTitleChanged);
    watch(appState->viewState(), &AppViewState::showOnboardingWizardChanged, telemetry);
    watch(appState, &AppState::healthReportChanged, &RootViewModel::healthReportChanged);
    watch(appState, &AppState::workingCopyChanged, telemetry);
    watch(appState->settings(), &AppSettings::onboardingVersionChanged, telemetry);
    watch(appState->telemetry(), &TelemetryService::promptDueThisLaunchChanged, telemetry);
    watch(appState->snapshotStore(), &SnapshotStore::snapshotChanged, &RootViewModel::workingCopyMayHaveChanged);
    watch(appState->deckRequests(), &DeckRequests::helpMenuRequestChanged,
          [this] { menuRequested([](AppState &s) { s.deckRequests()->setHelpOverlayRequest(QUuid::createUuid()); }); });
    watch(appState->deckRequests(), &DeckRequests::deckTutorialMenuRequestChanged, [this] {
        menuRequested([](AppState &s) { s.deckRequests()->setDeckTutorialRequest(QUuid::createUuid()); });
    });
    // Forgetting the earlier offer and checking right away gives a new app state its own offer,
    // even if its snapshot is already loaded and carries the same stamp as the last one.
    m_onboardingSeen = false;
    workingCopyMayHaveChanged();
}

void RootViewModel::appStateReplaced()
{
    emit isApplyBusyChanged();
    emit reviewTabTitleChanged();
    emit showsTelemetryPromptButtonChanged();
    emit healthReportChanged();
}

QVariant RootViewModel::healthReport() const
{
    if (!m_appState || !m_appState->healthReport())
        return {};
    return QVariant::fromValue(*m_appState->healthReport());
}

bool RootViewModel::performHealthFix(const QString &findingID)
{
    if (!m_appState || !m_appState->healthReport())
        return false;
    const auto finding = LibraryHealthViewModel::finding(*m_appState->healthReport(), findingID);
    if (!finding)
        return false;
    // The switch may be refused during an apply or undo; the action is carried out and true
    // returned either way.
    setTab(swipeTab);
    m_appState->performHealthAction(finding->action);
    return true;
}

void RootViewModel::setTab(const QString &tab)
{
    if ((tab != swipeTab && tab != reviewTab) || isApplyBusy())
        return;
    setTabUnchecked(tab);
}

// Skips the checks for a known name and a running apply, so callers must have made them. Setting
// the current tab again emits nothing.
void RootViewModel::setTabUnchecked(const QString &tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

bool RootViewModel::isApplyBusy() const
{
    return m_appState
           && (m_appState->applyCoordinator()->isApplying() || m_appState->applyCoordinator()->isUndoingApply()
               || m_appState->applyCoordinator()->isRunning());
}

QString RootViewModel::reviewTabTitle(qint64 entries)
{
    // 0 gives "Review", 3 gives "Review (3)".
    return entries == 0 ? QStringLiteral("Review") : QStringLiteral("Review (%1)").arg(entries);
}

QString RootViewModel::reviewTabTitle() const
{
    return reviewTabTitle(m_appState ? m_appState->applyCoordinator()->pendingEntryCount() : 0);
}

bool RootViewModel::showsTelemetryPromptButton() const
{
    if (!m_appState)
        return false;
    // The version must be above 0, as onboardingSheetDismissed() leaves it, so the button does not
    // compete with an assistant still to be finished.
    return m_appState->telemetry()->promptDueThisLaunch() && m_appState->settings()->onboardingVersion() > 0
           && m_appState->hasWorkingCopy() && !m_appState->viewState()->showOnboardingWizard();
}

// Takes a plain function pointer, so the functions passed in capture nothing and get the app state
// as it is when they run.
void RootViewModel::menuRequested(void (*post)(AppState &))
{
    if (!m_appState)
        return;
    // With the deck already shown the request is posted at once, even during an apply; being busy
    // only stops the tab switch below.
    if (m_tab == swipeTab) {
        post(*m_appState);
        return;
    }
    if (isApplyBusy())
        return;
    setTabUnchecked(swipeTab);
    // The deck view is built by the tab change; it hears the request once it exists.
    QTimer::singleShot(0, this, [this, post] {
        // Checked again because the app state may be gone by the time the event loop gets here. If
        // the model itself is destroyed first, the timer's context object drops the call.
        if (m_appState)
            post(*m_appState);
    });
}

void RootViewModel::workingCopyMayHaveChanged()
{
    if (!m_appState)
        return;
    const auto snapshot = m_appState->snapshotStore()->snapshot();
    // Without a snapshot the stamp is empty, just as m_onboardingStamp starts out;
    // m_onboardingSeen keeps that first call from being taken for a repeat. Stamps A, A, B lead to
    // an offer at the first and the third.
    const QString stamp = snapshot ? snapshot->generatedAt : QString();
    if (m_onboardingSeen && stamp == m_onboardingStamp)
        return;
    // Stored before the offer, so a snapshot signal with the same stamp arriving during it returns
    // early.
    m_onboardingSeen = true;
    m_onboardingStamp = stamp;
    m_appState->presentOnboardingIfNeeded();
}

void RootViewModel::onboardingSheetDismissed()
{
    if (!m_appState)
        return;
    // Both values feed showsTelemetryPromptButton(), and watchAppState() listens to both, so the
    // button can appear once the sheet is closed.
    m_appState->viewState()->setShowOnboardingWizard(false);
    m_appState->settings()->setOnboardingVersion(1);
}

QObject *RootViewModel::companionServer() const
{
    return m_appState ? m_appState->companionServer() : nullptr;
}

QObject *RootViewModel::feedback() const
{
    return m_appState ? m_appState->feedback() : nullptr;
}

QObject *RootViewModel::updater() const
{
    return m_appState ? m_appState->updateChecker() : nullptr;
}

void RootViewModel::pairingSheetDismissed()
{
    if (m_appState)
        m_appState->companionServer()->dismissPairingSheet();
}
