/*
 * Connects the review tab to the application and keeps its list current. Every read and request
 * goes through the hooks, which connectTo fills from the AppState along with the signals that
 * trigger updates. A change to the list's inputs goes through scheduleRebuild, startBuild and
 * applyResult: inputs are gathered on the calling thread, built on a worker, and the result is
 * swapped in back on the controller's thread. A change to the bar's state only emits
 * appStateChanged. Build numbers make sure that a late result cannot replace a newer one.
 */
#include "ReviewController.h"

#include "AppState.h"
#include "deck/LibraryLookups.h"
#include "edits/TrackEdits.h"
#include "apply/ApplyCoordinator.h"
#include "apply/UndoLastApply.h"
#include "apply/PendingChanges.h"
#include "LibraryRefresh.h"
#include "AppSettings.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "RekordboxMonitor.h"
#include "apply/ApplyResult.h"

#include <QDesktopServices>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent>

const QString ReviewController::applyingMessage = QStringLiteral("Applying\u2026");
const QString ReviewController::undoingMessage = QStringLiteral("Undoing last apply\u2026");
const QString ReviewController::discardFailedText = QStringLiteral("Discard failed. Nothing changed.");

// Delegates with empty hooks first, so the model and the default openURL exist before connectTo
// fills the rest.
ReviewController::ReviewController(AppState *state, QObject *parent) : ReviewController(Hooks{}, parent)
{
    connectTo(state);
}

ReviewController::ReviewController(Hooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_items(new ReviewItemsModel(this))
{
    // The model asks the controller whether a card is open, so the expansion state lives in one
    // place.
    m_items->setExpandedTest([this](const QString &card) { return isCardExpanded(card); });
    if (!m_hooks.openURL)
        m_hooks.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

void ReviewController::connectTo(AppState *state)
{
    // The lambdas below keep the raw state pointer, so the AppState must live as long as the hooks
    // are called.
    Hooks &h = m_hooks;
    // Runs on the thread that calls startBuild; the worker sees only the returned values and does
    // not go back to the AppState.
    h.inputs = [state] {
        ReviewBuildInputs inputs;
        inputs.entries = state->applyCoordinator()->pendingEntries();
        inputs.snapshot = state->snapshotStore()->snapshot();
        inputs.tracksByID = state->snapshotStore()->tracksByID();
        inputs.resolvedCategories = state->lookups()->resolvedTagOverlay().categories;
        inputs.writeFileTags = state->settings()->writeFileTags();
        inputs.trashFilesOnRemove = state->settings()->trashFilesOnRemove();
        return inputs;
    };
    h.entryCount = [state] { return qint64(state->applyCoordinator()->pendingEntryCount()); };
    h.heldEntryCount = [state] { return qint64(state->applyCoordinator()->heldEntryCount()); };
    h.unreadableLineCount = [state] { return state->journal()->unreadableLineCount(); };
    h.isApplying = [state] { return state->applyCoordinator()->isApplying(); };
    h.isUndoingApply = [state] { return state->applyCoordinator()->isUndoingApply(); };
    h.isRefreshingLibrary = [state] { return state->libraryRefresh()->isRefreshingLibrary(); };
    // Gives the step's text only while a remote apply runs; otherwise nullopt, even if an older
    // step text remains.
    h.remoteRunningStep = [state]() -> std::optional<QString> {
        const RemoteApplyState &remote = state->applyCoordinator()->remoteApplyState();
        return remote.isRunning() ? std::optional(remote.step) : std::nullopt;
    };
    h.isRekordboxRunning = [state] { return state->rekordboxMonitor()->isRekordboxRunning(); };
    h.refreshRekordbox = [state] { return state->rekordboxMonitor()->refresh(); };
    h.quitRekordbox = [state] { state->rekordboxMonitor()->quitRekordbox(); };
    h.trashFilesOnRemove = [state] { return state->settings()->trashFilesOnRemove(); };
    h.setTrashFilesOnRemove = [state](bool value) { state->settings()->setTrashFilesOnRemove(value); };
    h.cloudSyncEnabled = [state] {
        // No located library, or one whose sync setting is unknown, counts as off.
        const auto &located = state->locatedLibrary();
        return located && located->cloudSyncEnabled.value_or(false);
    };
    h.startApply = [state](bool dryRun, bool trash, std::function<void(const ApplyResult &)> done) {
        state->applyCoordinator()->startApply(dryRun, trash, std::move(done));
    };
    h.undoLastApply = [state](std::function<void(const UndoResult &)> done) {
        state->undoLastApplyRunner()->undoLastApply(std::move(done));
    };
    h.lastApplyUndoInfo = [state] { return state->undoLastApplyRunner()->lastApplyUndoInfo(); };
    h.latestBackupDate = [state] { return state->latestBackupDate(); };
    h.discardEntry = [state](const JournalEntry &entry) { return state->pendingChanges()->discardEntry(entry); };
    h.discardGroup = [state](const QList<JournalEntry> &entries) {
        return state->pendingChanges()->discardGroup(entries);
    };
    h.discardAllPendingChanges = [state] {
        const PendingChanges::DiscardAllOutcome outcome = state->pendingChanges()->discardAllPendingChanges();
        // A failed discard reports 0, so callers see the same number as when nothing was
        // discarded.
        return outcome.isFailure() ? qint64(0) : outcome.count;
    };
    h.unmark = [state](const QString &trackID) { (void)state->trackEdits()->setRemoval(std::nullopt, trackID); };
    h.dataFolder = [state] { return state->dataFolder(); };
    h.workingCopyTitle = [state](const QString &trackID) -> std::optional<QString> {
        if (const Track *track = state->snapshotStore()->track(trackID))
            return track->title;
        return std::nullopt;
    };

    // Two reactions: rebuild for what feeds the inputs, app for what the bar reads directly.
    // Signals that touch both, such as entriesChanged, are connected twice; a new hook needs its
    // signal connected to the matching one.
    auto rebuild = [this] { scheduleRebuild(); };
    auto app = [this] { emit appStateChanged(); };
    JournalStore *journal = state->journal();
    connect(journal, &JournalStore::entriesChanged, this, rebuild);
    connect(journal, &JournalStore::entriesChanged, this, app);
    connect(journal, &JournalStore::unreadableLineCountChanged, this, app);
    connect(state->snapshotStore(), &SnapshotStore::snapshotChanged, this, rebuild);
    connect(state->snapshotStore(), &SnapshotStore::tracksByIDChanged, this, rebuild);
    connect(state->settings(), &AppSettings::writeFileTagsChanged, this, rebuild);
    connect(state->settings(), &AppSettings::trashFilesOnRemoveChanged, this, rebuild);
    connect(state->settings(), &AppSettings::trashFilesOnRemoveChanged, this, app);
    connect(state->applyCoordinator(), &ApplyCoordinator::isApplyingChanged, this, app);
    connect(state->applyCoordinator(), &ApplyCoordinator::isUndoingApplyChanged, this, app);
    connect(state->applyCoordinator(), &ApplyCoordinator::remoteApplyStateChanged, this, app);
    connect(state->applyCoordinator(), &ApplyCoordinator::unsettledRunChanged, this, rebuild);
    connect(state->applyCoordinator(), &ApplyCoordinator::unsettledRunChanged, this, app);
    connect(state->libraryRefresh(), &LibraryRefresh::isRefreshingLibraryChanged, this, app);
    connect(state, &AppState::locatedLibraryChanged, this, app);
    connect(state, &AppState::canUndoChanged, this, app);
    connect(state->rekordboxMonitor(), &RekordboxMonitor::isRekordboxRunningChanged, this, app);
    connect(state->undoLastApplyRunner(), &UndoLastApply::lastApplyUndoInfoChanged, this, app);
    // The first list is asked for here, since no signal need fire after start-up.
    scheduleRebuild();
}

// ---------------------------------------------------------------------------
// Building the list

void ReviewController::scheduleRebuild()
{
    // One journal edit can fire several of the connected signals; those that come before the timer
    // fires share its build.
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the build starts, so a change that arrives from then on schedules another
        // one.
        m_rebuildScheduled = false;
        startBuild();
    });
}

void ReviewController::startBuild()
{
    // A controller made without an inputs hook never starts a build.
    if (!m_hooks.inputs)
        return;
    // Numbers grow with each start. If build 4 starts while 3 still runs, 3 ends with 3 != 4 and
    // is dropped, whichever finishes first.
    const quint64 generation = ++m_buildGeneration;
    auto *watcher = new QFutureWatcher<ReviewBuildResult>(this);
    connect(watcher, &QFutureWatcher<ReviewBuildResult>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // Taken out of the future, so the watcher's end frees nothing big here.
        ReviewBuildResult result = watcher->future().takeResult();
        // An older build that ends after a newer one started is dropped.
        if (generation < m_appliedGeneration || generation != m_buildGeneration) {
            ReviewListWork::releaseInBackground(std::move(result));
            return;
        }
        m_appliedGeneration = generation;
        applyResult(std::move(result));
    });
    // The init capture calls inputs() here, before the task is handed over; only
    // ReviewListWork::build runs on the pool thread.
    watcher->setFuture(QtConcurrent::run([inputs = m_hooks.inputs()] { return ReviewListWork::build(inputs); }));
}

void ReviewController::applyResult(ReviewBuildResult result)
{
    // Must run before the exchange below, as it compares against the list still in place. Ids are
    // compared by position, so a mere reordering counts as a change too.
    const bool groupsChanged = [&] {
        if (result.list.groups.size() != m_result.list.groups.size())
            return true;
        for (qsizetype i = 0; i < result.list.groups.size(); ++i)
            if (result.list.groups.at(i).id != m_result.list.groups.at(i).id)
                return true;
        return false;
    }();
    const bool firstBuild = !m_built;
    // The old result is kept alive until the end, past the model's update and the signal.
    ReviewBuildResult old = std::exchange(m_result, std::move(result));
    m_built = true;
    // The first build has no earlier list whose groups could have gone, so the collapsed set is
    // left alone.
    if (groupsChanged && !firstBuild)
        pruneCollapsedGroups(m_result.list.groups);
    // The model and m_result are both current before listChanged, so bindings that read either see
    // the same build.
    m_items->update(m_result.items);
    emit listChanged();
    // The old list shares its texts with the rows the model just let go; its
    // tens of thousands of values are freed on a worker, not in this frame.
    ReviewListWork::releaseInBackground(std::move(old));
}

void ReviewController::pruneCollapsedGroups(const QList<ReviewTrackGroup> &groups)
{
    QSet<QString> current;
    for (const ReviewTrackGroup &group : groups)
        current.insert(group.id);
    // With A and B collapsed and a list that now holds B and C, only B is kept.
    const QSet<QString> kept = m_collapsedGroups & current;
    // The signal is left out when nothing was pruned, so the bindings are not read again for
    // nothing.
    if (kept != m_collapsedGroups) {
        m_collapsedGroups = kept;
        emit viewStateChanged();
    }
}
