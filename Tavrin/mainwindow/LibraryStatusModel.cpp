/*
 * Joins the status rules to the live application. watchInputs() ties the change signals of the
 * main model and the setup runner to refresh(), which derives the status anew, stores it in
 * m_status and then signals. The getters combine that stored status with values read live from the
 * main model, so they are current only as far as those signals are watched. The few actions at the
 * end just start work elsewhere; their results come back through the same signals. Both the main
 * model and the runner may be absent, and the getters then give neutral values.
 */
#include "LibraryStatusModel.h"

#include "AppState.h"
#include "apply/ApplyCoordinator.h"
#include "LibraryRefresh.h"
#include "AppSettings.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "RekordboxMonitor.h"
#include "BridgeSetupRunner.h"
#include "PrivateFiles.h"
#include "AppUpdater.h"

#include <QDir>
#include <QMetaEnum>

using namespace LibraryStatusRules;

namespace {

// What the status is derived from, as the main model has it now.
LibraryStatusInputs libraryStatusInputs(const AppState &appState, bool setupRunning)
{
    LibraryStatusInputs in;
    in.isRefreshing = appState.libraryRefresh()->isRefreshingLibrary();
    in.setupRunning = setupRunning;
    in.readiness = appState.bridgeReadiness();
    in.lastRefreshError = appState.libraryRefresh()->lastRefreshError();
    // Fetched once, so the presence flag and both versions describe the same working copy.
    const auto snapshot = appState.snapshotStore()->snapshot();
    in.hasWorkingCopy = snapshot != nullptr;
    in.loadStateFailed = appState.snapshotStore()->loadState().kind == SnapshotStore::LoadStateKind::failed;
    // Without a working copy the supported version stays unset, which also turns the version check
    // off.
    if (snapshot) {
        in.dbVersion = snapshot->dbVersion;
        in.supportedDbVersion = snapshot->supportedDbVersion;
    }
    in.rekordboxTooOld = appState.rekordboxTooOld();
    in.rekordboxRunning = appState.rekordboxMonitor()->isRekordboxRunning();
    return in;
}

} // namespace

// Either argument may be null and is then skipped. A getter that reads a new source needs that
// source's signal here, or its value goes stale on screen.
void LibraryStatusModel::watchInputs(AppState *s, BridgeSetupRunner *r)
{
    const auto refreshes = &LibraryStatusModel::refresh;
    if (s) {
        watch(s->libraryRefresh(), &LibraryRefresh::isRefreshingLibraryChanged, this, refreshes);
        watch(s, &AppState::bridgeReadinessChanged, this, refreshes);
        watch(s->libraryRefresh(), &LibraryRefresh::lastRefreshErrorChanged, this, refreshes);
        watch(s, &AppState::workingCopyChanged, this, refreshes);
        watch(s, &AppState::rekordboxTooOldChanged, this, refreshes);
        // Applying and undoing are no part of the status itself, but reloadEnabled() reads them
        // live, so they must trigger the signals too.
        watch(s->applyCoordinator(), &ApplyCoordinator::isApplyingChanged, this, refreshes);
        watch(s->applyCoordinator(), &ApplyCoordinator::isUndoingApplyChanged, this, refreshes);
        watch(s->snapshotStore(), &SnapshotStore::snapshotChanged, this, refreshes);
        watch(s->snapshotStore(), &SnapshotStore::loadStateChanged, this, refreshes);
        watch(s->rekordboxMonitor(), &RekordboxMonitor::isRekordboxRunningChanged, this, refreshes);
        watch(s->journal(), &JournalStore::entriesChanged, this, refreshes);
        watch(s->applyCoordinator(), &ApplyCoordinator::unsettledRunChanged, this, refreshes);
        // The settings and the updater feed texts such as headerDetail() beyond what the status
        // holds.
        watch(s->settings(), &AppSettings::bridgeDirChanged, this, refreshes);
        watch(s->settings(), &AppSettings::dbPathChanged, this, refreshes);
        watch(s->updateChecker(), &AppUpdater::changed, this, refreshes);
    }
    if (r) {
        watch(r, &BridgeSetupRunner::isRunningChanged, this, refreshes);
        watch(r, &BridgeSetupRunner::completedRunsChanged, this, refreshes);
        // Fires for each piece of script output, so refresh() runs often during a setup and should
        // stay cheap.
        watch(r, &BridgeSetupRunner::logChanged, this, refreshes);
    }
}

void LibraryStatusModel::refresh()
{
    // The status is replaced before the signals go out, so listeners that read back at once get
    // the new one. Without a main model the last status stays, but the signals are still sent.
    if (m_appState)
        m_status = libraryStatus(libraryStatusInputs(*m_appState, setupRunning()));
    emit changed();
    // The row texts with relative dates depend on the current time, so they are announced as well.
    emit datesChanged();
}

QString LibraryStatusModel::statusKind() const
{
    // Indexed by the enum's value, so the order must match LibraryStatus::Kind exactly: notLoaded
    // is 4 and finds names[4]. A kind added there needs its name at the same position here, or the
    // lookup is wrong or runs past the end.
    static const char *const names[] = {"refreshing",      "settingUpBridge",  "bridgeNotReady",
                                        "loadFailed",      "notLoaded",        "bridgeOutdated",
                                        "rekordboxTooOld", "rekordboxRunning", "ready"};
    return QString::fromLatin1(names[int(m_status.kind)]);
}

static bool hasWorkingCopy(const AppState *s)
{
    return s && s->hasWorkingCopy();
}

QString LibraryStatusModel::statusTitle() const
{
    // The namespace is spelled out because the member of the same name hides the free function;
    // the same holds for the other getters written this way.
    return LibraryStatusRules::statusTitle(m_status, hasWorkingCopy(m_appState));
}

QString LibraryStatusModel::helpText() const
{
    const qint64 tracks = m_appState ? m_appState->snapshotStore()->trackCount() : 0;
    return LibraryStatusRules::helpText(m_status, hasWorkingCopy(m_appState), tracks);
}

QString LibraryStatusModel::headerTitle() const
{
    return LibraryStatusRules::headerTitle(m_status, hasWorkingCopy(m_appState));
}

QString LibraryStatusModel::headerDetail() const
{
    if (!m_appState)
        return {};
    const auto snapshot = m_appState->snapshotStore()->snapshot();
    // Absent is kept apart from a known version: updateSentence() shows "?" for it.
    const std::optional<QString> dbVersion = snapshot ? std::optional(snapshot->dbVersion) : std::nullopt;
    std::optional<AvailableRelease> update;
    // Only the version and its supported library versions are handed on; the rules need nothing
    // else of the release.
    if (const auto &release = m_appState->updateChecker()->available())
        update = AvailableRelease{release->version, release->supportedDbVersions};
    // "No detail" becomes an empty string here, so callers test for emptiness.
    return LibraryStatusRules::headerDetail(m_status, m_appState->settings()->hasBridgeSetupScript(), dbVersion, update,
                                            QDir::homePath())
        .value_or(QString());
}

QString LibraryStatusModel::databaseRowText() const
{
    // An absent count, not 0, is what makes the rule say "not loaded yet"; a loaded but empty
    // library reads "0 tracks".
    if (!m_appState || !m_appState->hasWorkingCopy())
        return LibraryStatusRules::databaseRowText(std::nullopt, std::nullopt, now());
    // The working copy's own stamp tells when it was made, for one read at an earlier start.
    const std::optional<QDateTime> &read = m_appState->libraryRefresh()->lastReadAt();
    return LibraryStatusRules::databaseRowText(m_appState->snapshotStore()->trackCount(),
                                               read ? read : m_appState->snapshotGeneratedAt(), now());
}

QString LibraryStatusModel::changeListRowText() const
{
    return LibraryStatusRules::changeListRowText(m_appState ? m_appState->applyCoordinator()->pendingEntryCount() : 0);
}

QString LibraryStatusModel::applyRowText() const
{
    return LibraryStatusRules::applyRowText(m_appState ? m_appState->latestBackupDate() : std::nullopt, now());
}

bool LibraryStatusModel::rekordboxRunning() const
{
    return m_appState && m_appState->rekordboxMonitor()->isRekordboxRunning();
}

QString LibraryStatusModel::primaryAction() const
{
    // The rule's enum leaves as text, such as "chooseDatabase".
    return primaryActionName(LibraryStatusRules::primaryAction(m_status));
}

bool LibraryStatusModel::setupRunning() const
{
    return m_runner && m_runner->isRunning();
}

bool LibraryStatusModel::hasSetupScript() const
{
    return m_appState && m_appState->settings()->hasBridgeSetupScript();
}

bool LibraryStatusModel::isRefreshing() const
{
    return m_appState && m_appState->libraryRefresh()->isRefreshingLibrary();
}

QString LibraryStatusModel::reloadLabel() const
{
    // Mixes the live refresh flag with the stored status, so "Loading…" does not wait for the next
    // refresh().
    return LibraryStatusRules::reloadLabel(isRefreshing(), m_status);
}

bool LibraryStatusModel::reloadEnabled() const
{
    // An undo reloads the library itself, as an apply does.
    return m_appState && !m_appState->libraryRefresh()->isRefreshingLibrary()
           && !m_appState->applyCoordinator()->isApplying() && !m_appState->applyCoordinator()->isUndoingApply();
}

bool LibraryStatusModel::backupsEnabled() const
{
    // A known latest backup is the condition, not whether the folder exists.
    return m_appState && m_appState->latestBackupDate().has_value();
}

bool LibraryStatusModel::showsSetupLog() const
{
    return LibraryStatusRules::showsSetupLog(m_status, setupLog());
}

QString LibraryStatusModel::setupLog() const
{
    return m_runner ? m_runner->log() : QString();
}

bool LibraryStatusModel::showsRefreshError() const
{
    // Decides on the error's presence; the text to show comes separately from refreshError().
    return m_appState
           && LibraryStatusRules::showsRefreshError(m_status, m_appState->libraryRefresh()->lastRefreshError());
}

QString LibraryStatusModel::refreshError() const
{
    return m_appState ? m_appState->libraryRefresh()->lastRefreshErrorText() : QString();
}

void LibraryStatusModel::setUpBridge()
{
    // Returns at once, and a second call during a run is ignored by the runner. Progress arrives
    // through the runner's signals.
    if (m_runner && m_appState)
        m_runner->run(m_appState->settings()->bridgeDir());
}

void LibraryStatusModel::reload()
{
    // Also covers a missing main model, for which reloadEnabled() is false, so the access below
    // needs no check of its own.
    if (!reloadEnabled())
        return;
    // A failed refresh shows through lastRefreshError and the status.
    m_appState->libraryRefresh()->reloadLibrary();
}

void LibraryStatusModel::chooseDatabase(const QUrl &url)
{
    // A URL that is not a local file is dropped without a message, and the settings keep their old
    // path.
    if (!m_appState || !url.isLocalFile())
        return;
    m_appState->settings()->setDbPath(url.toLocalFile());
    // Records that the path was picked by hand.
    m_appState->settings()->setDbPathIsManual(true);
}

// Makes the folder if needed and returns it as a file URL; opening it is left to the caller.
// Without a main model it falls back to the application support folder.
QUrl LibraryStatusModel::prepareBackupsFolder()
{
    const QString folder =
        (m_appState ? m_appState->dataFolder() : SnapshotStore::appSupportDirectory()) + QStringLiteral("/backups");
    // A folder that cannot be made is opened anyway; the file manager says why.
    (void)PrivateFiles::makeFolder(folder);
    return QUrl::fromLocalFile(folder);
}
