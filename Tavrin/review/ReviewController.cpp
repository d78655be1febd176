#include "ReviewController.h"

#include "AppState.h"
#include "BridgeErrorText.h"
#include "PlatformTerms.h"
#include "PrivateFiles.h"
#include "RelativeDate.h"
#include "ReviewCopy.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

const QString ReviewController::applyingMessage = QStringLiteral("Applying\u2026");
const QString ReviewController::undoingMessage = QStringLiteral("Undoing last apply\u2026");
const QString ReviewController::discardFailedText = QStringLiteral("Discard failed. Nothing changed.");

namespace {

const QString kDot = QStringLiteral(" \u00B7 ");
const QString kLibraryCard = QStringLiteral("library");
const QString kRemovalsCard = QStringLiteral("removals");
const QString kTrackCardPrefix = QStringLiteral("track:");

QString undoRunningHelp()
{
    return PlatformTerms::localized(QStringLiteral("rekordbox is running. Quit it (\u2318Q) to undo."));
}

const QString undoHelp = QStringLiteral(
    "Undo reverts the last apply as a whole: database, files and Trash. The entries then show up here again.");

} // namespace

ReviewController::ReviewController(AppState *state, QObject *parent) : ReviewController(Hooks{}, parent)
{
    connectTo(state);
}

ReviewController::ReviewController(Hooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_items(new ReviewItemsModel(this))
{
    m_items->setExpandedTest([this](const QString &card) { return isCardExpanded(card); });
    if (!m_hooks.openURL)
        m_hooks.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

void ReviewController::connectTo(AppState *state)
{
    Hooks &h = m_hooks;
    h.inputs = [state] {
        ReviewBuildInputs inputs;
        inputs.entries = state->journal()->entries();
        inputs.snapshot = state->snapshotStore()->snapshot();
        inputs.tracksByID = state->snapshotStore()->tracksByID();
        inputs.resolvedCategories = state->resolvedTagOverlay().categories;
        inputs.writeFileTags = state->settings()->writeFileTags();
        inputs.trashFilesOnRemove = state->settings()->trashFilesOnRemove();
        return inputs;
    };
    h.entryCount = [state] { return qint64(state->journal()->entries().size()); };
    h.unreadableLineCount = [state] { return state->journal()->unreadableLineCount(); };
    h.isApplying = [state] { return state->isApplying(); };
    h.isUndoingApply = [state] { return state->isUndoingApply(); };
    h.isRefreshingLibrary = [state] { return state->isRefreshingLibrary(); };
    h.remoteRunningStep = [state]() -> std::optional<QString> {
        const RemoteApplyState &remote = state->remoteApplyState();
        return remote.isRunning() ? std::optional(remote.step) : std::nullopt;
    };
    h.isRekordboxRunning = [state] { return state->rekordboxMonitor()->isRekordboxRunning(); };
    h.refreshRekordbox = [state] { return state->rekordboxMonitor()->refresh(); };
    h.quitRekordbox = [state] { state->rekordboxMonitor()->quitRekordbox(); };
    h.trashFilesOnRemove = [state] { return state->settings()->trashFilesOnRemove(); };
    h.setTrashFilesOnRemove = [state](bool value) { state->settings()->setTrashFilesOnRemove(value); };
    h.cloudSyncEnabled = [state] {
        const auto &located = state->locatedLibrary();
        return located && located->cloudSyncEnabled.value_or(false);
    };
    h.startApply = [state](bool dryRun, bool trash, std::function<void(const ApplyResult &)> done) {
        state->startApply(dryRun, trash, std::move(done));
    };
    h.undoLastApply = [state](std::function<void(const UndoResult &)> done) { state->undoLastApply(std::move(done)); };
    h.lastApplyUndoInfo = [state] { return state->lastApplyUndoInfo(); };
    h.latestBackupDate = [state] { return state->latestBackupDate(); };
    h.discardEntry = [state](const JournalEntry &entry) { return state->discardEntry(entry); };
    h.discardGroup = [state](const QList<JournalEntry> &entries) { return state->discardGroup(entries); };
    h.discardAllPendingChanges = [state] {
        const PendingChanges::DiscardAllOutcome outcome = state->discardAllPendingChanges();
        return outcome.isFailure() ? qint64(0) : outcome.count;
    };
    h.unmark = [state](const QString &trackID) { (void)state->setRemoval(std::nullopt, trackID); };
    h.dataFolder = [state] { return state->dataFolder(); };
    h.workingCopyTitle = [state](const QString &trackID) -> std::optional<QString> {
        if (const Track *track = state->snapshotStore()->track(trackID))
            return track->title;
        return std::nullopt;
    };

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
    connect(state, &AppState::isApplyingChanged, this, app);
    connect(state, &AppState::isUndoingApplyChanged, this, app);
    connect(state, &AppState::remoteApplyStateChanged, this, app);
    connect(state, &AppState::isRefreshingLibraryChanged, this, app);
    connect(state, &AppState::locatedLibraryChanged, this, app);
    connect(state, &AppState::canUndoChanged, this, app);
    connect(state->rekordboxMonitor(), &RekordboxMonitor::isRekordboxRunningChanged, this, app);
    connect(state->undoLastApplyRunner(), &UndoLastApply::lastApplyUndoInfoChanged, this, app);
    scheduleRebuild();
}

// ---------------------------------------------------------------------------
// Building the list

void ReviewController::scheduleRebuild()
{
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildScheduled = false;
        startBuild();
    });
}

void ReviewController::startBuild()
{
    if (!m_hooks.inputs)
        return;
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
    watcher->setFuture(QtConcurrent::run([inputs = m_hooks.inputs()] { return ReviewListWork::build(inputs); }));
}

void ReviewController::applyResult(ReviewBuildResult result)
{
    const bool groupsChanged = [&] {
        if (result.list.groups.size() != m_result.list.groups.size())
            return true;
        for (qsizetype i = 0; i < result.list.groups.size(); ++i)
            if (result.list.groups.at(i).id != m_result.list.groups.at(i).id)
                return true;
        return false;
    }();
    const bool firstBuild = !m_built;
    ReviewBuildResult old = std::exchange(m_result, std::move(result));
    m_built = true;
    if (groupsChanged && !firstBuild)
        pruneCollapsedGroups(m_result.list.groups);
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
    const QSet<QString> kept = m_collapsedGroups & current;
    if (kept != m_collapsedGroups) {
        m_collapsedGroups = kept;
        emit viewStateChanged();
    }
}

// ---------------------------------------------------------------------------
// Texts

QString ReviewController::pendingCountText() const
{
    const qint64 n = m_result.entryCount;
    QString text = n == 1 ? QStringLiteral("1 pending change")
                          : ReviewCopy::groupedCount(n) + QStringLiteral(" pending changes");
    if (m_result.trackCount != 0)
        text += kDot + ReviewCopy::pluralized(m_result.trackCount, QStringLiteral("track"), QStringLiteral("tracks"));
    return text;
}

QString ReviewController::applySummaryText() const
{
    return ReviewCopy::applySummary(m_result.summary, trashFilesOnRemove()).value_or(QString());
}

QString ReviewController::discardAllButtonTitle() const
{
    const qint64 n = m_hooks.entryCount ? m_hooks.entryCount() : m_result.entryCount;
    if (n == 1)
        return QStringLiteral("Discard 1 Change");
    return QStringLiteral("Discard ") + ReviewCopy::groupedCount(n) + QStringLiteral(" Changes");
}

// The notes name this computer in this platform's words ("this Mac" in the copy).
QStringList ReviewController::applyNotes() const
{
    const ApplySheetInputs live{m_result.summary, dropboxAffected(), cloudSyncEnabled()};
    const ApplySheetInputs &inputs = m_applySheetInputs ? *m_applySheetInputs : live;
    QStringList notes = ReviewCopy::applyNotes(inputs.summary, trashFilesOnRemove(), inputs.dropboxAffected);
    if (inputs.cloudSyncEnabled)
        notes.append(ReviewCopy::cloudSyncWarning);
    for (QString &note : notes)
        note = PlatformTerms::localized(note);
    return notes;
}

QString ReviewController::applyConfirmationMessage() const
{
    return PlatformTerms::localized(ReviewCopy::applyConfirmationMessage(m_result.summary, trashFilesOnRemove(),
                                                                         dropboxAffected(), cloudSyncEnabled()));
}

QString ReviewController::unreadableLinesText() const
{
    const qint64 n = m_hooks.unreadableLineCount ? m_hooks.unreadableLineCount() : 0;
    if (n < 1)
        return {};
    if (n == 1)
        return QStringLiteral("1 unreadable Change List line is skipped");
    return QString::number(n) + QStringLiteral(" unreadable Change List lines are skipped");
}

bool ReviewController::isRekordboxRunning() const
{
    return m_hooks.isRekordboxRunning && m_hooks.isRekordboxRunning();
}

bool ReviewController::isBusy() const
{
    auto yes = [](const std::function<bool()> &f) { return f && f(); };
    return m_busyMessage || yes(m_hooks.isApplying) || yes(m_hooks.isUndoingApply)
        || yes(m_hooks.isRefreshingLibrary) || (m_hooks.remoteRunningStep && m_hooks.remoteRunningStep());
}

bool ReviewController::hasEntries() const
{
    return (m_hooks.entryCount ? m_hooks.entryCount() : m_result.entryCount) > 0;
}

QString ReviewController::applyHelpText() const
{
    if (isRekordboxRunning())
        return PlatformTerms::localized(QStringLiteral("rekordbox is running. Quit it (\u2318Q) to apply."));
    return QStringLiteral("Applies all pending changes to the rekordbox database, with a backup.");
}

QString ReviewController::undoHelpText() const
{
    return isRekordboxRunning() ? undoRunningHelp() : undoHelp;
}

QString ReviewController::historyHelpText() const
{
    QString text = QStringLiteral("History: undo the last apply, open the backups folder.");
    if (hasLastApply())
        text += QStringLiteral("\n\n") + undoHelpText();
    return text;
}

QString ReviewController::backupStatusText() const
{
    const std::optional<QDateTime> date = m_hooks.latestBackupDate ? m_hooks.latestBackupDate() : std::nullopt;
    if (!date)
        return QStringLiteral("Automatic before every apply \u00B7 none yet");
    return QStringLiteral("Automatic before every apply \u00B7 last one ") + relativeDateString(*date);
}

bool ReviewController::hasLastApply() const
{
    return m_hooks.lastApplyUndoInfo && m_hooks.lastApplyUndoInfo().has_value();
}

QString ReviewController::lastApplyLine() const
{
    const auto info = m_hooks.lastApplyUndoInfo ? m_hooks.lastApplyUndoInfo() : std::nullopt;
    if (!info)
        return {};
    return ReviewCopy::lastApplyLine(relativeDateString(info->date), info->removed, info->trashed, info->filesWritten);
}

QString ReviewController::undoAppliedLine() const
{
    const auto info = m_hooks.lastApplyUndoInfo ? m_hooks.lastApplyUndoInfo() : std::nullopt;
    if (!info)
        return {};
    // US English words and format; the user's own time zone.
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QDateTime local = info->date.toLocalTime();
    const QString formatted = en.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(" at ")
        + en.toString(local.time(), QStringLiteral("h:mm AP"));
    return QStringLiteral("Applied ") + relativeDateString(info->date) + kDot + formatted;
}

QVariantList ReviewController::undoCounts() const
{
    const auto info = m_hooks.lastApplyUndoInfo ? m_hooks.lastApplyUndoInfo() : std::nullopt;
    if (!info)
        return {};
    auto row = [](const char *label, qint64 value) {
        return QVariantMap{{"label", QString::fromUtf8(label)}, {"value", QString::number(value)}};
    };
    return {row("Removed from rekordbox", info->removed), row("In Trash", info->trashed),
            row("Changed audio files", info->filesWritten)};
}

QString ReviewController::overlayMessage() const
{
    if (m_hooks.remoteRunningStep)
        if (const auto step = m_hooks.remoteRunningStep())
            return *step;
    return m_busyMessage.value_or(QString());
}

bool ReviewController::trashFilesOnRemove() const
{
    return !m_hooks.trashFilesOnRemove || m_hooks.trashFilesOnRemove();
}

void ReviewController::setTrashFilesOnRemove(bool value)
{
    if (m_hooks.setTrashFilesOnRemove && value != trashFilesOnRemove()) {
        m_hooks.setTrashFilesOnRemove(value);
        emit appStateChanged();
        emit listChanged();
    }
}

bool ReviewController::cloudSyncEnabled() const
{
    return m_hooks.cloudSyncEnabled && m_hooks.cloudSyncEnabled();
}

QVariantMap ReviewController::presentedReportMap() const
{
    return m_presentedReport ? m_presentedReport->toVariantMap() : QVariantMap();
}

bool ReviewController::reportOffersUndo() const
{
    return m_presentedReport && m_presentedReport->offersUndo(hasLastApply());
}

QString ReviewController::discardGroupButtonTitle() const
{
    if (!m_discardGroupCandidate)
        return {};
    return QStringLiteral("Discard ") + QString::number(m_discardGroupCandidate->rows.size()) + QStringLiteral(" Changes");
}

QString ReviewController::discardGroupMessage() const
{
    if (!m_discardGroupCandidate)
        return {};
    return u'\u201C' + m_discardGroupCandidate->title + QStringLiteral("\u201D: all ")
        + QString::number(m_discardGroupCandidate->rows.size())
        + QStringLiteral(" pending changes are removed from the list. rekordbox stays untouched.");
}

// ---------------------------------------------------------------------------
// View state and cards

void ReviewController::setFlag(bool &field, bool value)
{
    if (field == value)
        return;
    field = value;
    emit viewStateChanged();
}

void ReviewController::setShowApplyFileConfirm(bool value)
{
    if (value == m_showApplyFileConfirm)
        return;
    if (value)
        m_applySheetInputs = ApplySheetInputs{m_result.summary, dropboxAffected(), cloudSyncEnabled()};
    else
        m_applySheetInputs.reset();
    setFlag(m_showApplyFileConfirm, value);
}

void ReviewController::setFlagRefreshingTimes(bool &field, bool value)
{
    if (value && !field)
        emit appStateChanged();
    setFlag(field, value);
}

void ReviewController::setRemovalsCollapsed(bool value)
{
    setCardExpanded(kRemovalsCard, !value);
}

void ReviewController::setLibraryChangesCollapsed(bool value)
{
    setCardExpanded(kLibraryCard, !value);
}

bool ReviewController::isCardExpanded(const QString &cardKey) const
{
    if (cardKey == kLibraryCard)
        return !m_libraryChangesCollapsed;
    if (cardKey == kRemovalsCard)
        return !m_removalsCollapsed;
    if (cardKey.startsWith(kTrackCardPrefix))
        return !m_collapsedGroups.contains(cardKey.mid(kTrackCardPrefix.size()));
    return true;
}

void ReviewController::setCardExpanded(const QString &cardKey, bool expanded)
{
    if (isCardExpanded(cardKey) == expanded)
        return;
    if (cardKey == kLibraryCard)
        m_libraryChangesCollapsed = !expanded;
    else if (cardKey == kRemovalsCard)
        m_removalsCollapsed = !expanded;
    else if (cardKey.startsWith(kTrackCardPrefix)) {
        const QString id = cardKey.mid(kTrackCardPrefix.size());
        if (expanded)
            m_collapsedGroups.remove(id);
        else
            m_collapsedGroups.insert(id);
    } else
        return;
    m_items->cardExpansionChanged(cardKey);
    emit viewStateChanged();
}

void ReviewController::deleteEntry(const QString &entryID)
{
    if (!m_hooks.discardEntry)
        return;
    // Ids compared as values: no text per row on a click.
    const std::optional<QUuid> id = JournalEntry::uuidFromText(entryID);
    if (!id)
        return;
    auto matches = [&](const ReviewEntryRowModel &row) { return row.entry.id == *id; };
    for (const ReviewEntryRowModel &row : std::as_const(m_result.list.libraryChanges))
        if (matches(row)) {
            m_hooks.discardEntry(row.entry);
            return;
        }
    for (const ReviewTrackGroup &group : std::as_const(m_result.list.groups))
        for (const ReviewEntryRowModel &row : group.rows)
            if (matches(row)) {
                m_hooks.discardEntry(row.entry);
                return;
            }
}

void ReviewController::discardTrack(const QString &trackID)
{
    for (const ReviewTrackGroup &group : std::as_const(m_result.list.groups)) {
        if (group.id != trackID)
            continue;
        if (group.rows.size() >= 2) {
            m_discardGroupCandidate = group;
            emit viewStateChanged();
        } else if (group.rows.size() == 1 && m_hooks.discardEntry) {
            m_hooks.discardEntry(group.rows.constFirst().entry);
        }
        return;
    }
}

void ReviewController::confirmDiscardGroup()
{
    if (!m_discardGroupCandidate)
        return;
    const ReviewTrackGroup group = *m_discardGroupCandidate;
    m_discardGroupCandidate.reset();
    emit viewStateChanged();
    if (!m_hooks.discardGroup)
        return;
    QList<JournalEntry> entries;
    entries.reserve(group.rows.size());
    for (const ReviewEntryRowModel &row : group.rows)
        entries.append(row.entry);
    m_hooks.discardGroup(entries);
}

void ReviewController::cancelDiscardGroup()
{
    if (!m_discardGroupCandidate)
        return;
    m_discardGroupCandidate.reset();
    emit viewStateChanged();
}

void ReviewController::unflag(const QString &trackID)
{
    if (m_hooks.unmark)
        m_hooks.unmark(trackID);
}

// ---------------------------------------------------------------------------
// Action bar

void ReviewController::requestApply()
{
    if (!canApply())
        return;
    if (m_result.summary.removalsWithFile < 1)
        setShowApplyConfirm(true);
    else
        setShowApplyFileConfirm(true);
}

void ReviewController::requestUndoFromHistory()
{
    if (!canUndo())
        return;
    setShowHistoryPopover(false);
    setShowUndoConfirm(true);
}

void ReviewController::quitRekordbox()
{
    if (m_hooks.quitRekordbox)
        m_hooks.quitRekordbox();
}

void ReviewController::openBackupsFolder()
{
    const QString folder = (m_hooks.dataFolder ? m_hooks.dataFolder() : QString()) + QStringLiteral("/backups");
    (void)PrivateFiles::makeFolder(folder);
    m_hooks.openURL(QUrl::fromLocalFile(folder));
}

// ---------------------------------------------------------------------------
// Apply and undo

void ReviewController::confirmApplyNow()
{
    if (m_hooks.refreshRekordbox && m_hooks.refreshRekordbox()) {
        setShowRekordboxRunningAlert(true);
        return;
    }
    beginApply();
}

ReviewController::ApplyLookups ReviewController::takeApplyLookups() const
{
    ApplyLookups lookups;
    if (!m_hooks.inputs)
        return lookups;
    const ReviewBuildInputs inputs = m_hooks.inputs();
    for (const JournalEntry &entry : inputs.entries) {
        const QString key = entry.idText().toLower();
        if (!lookups.entriesByID.contains(key))
            lookups.entriesByID.insert(key, entry);
    }
    lookups.snapshot = inputs.snapshot;
    lookups.resolvedCategories = inputs.resolvedCategories;
    lookups.tagNames = ReviewListBuilder::tagNames(inputs.snapshot ? inputs.snapshot->categories : QList<TagCategory>(),
                                                   inputs.resolvedCategories);
    lookups.colorNames = ReviewListBuilder::colorNames(inputs.snapshot.get());
    return lookups;
}

// An apply or undo starts only when nothing else holds the bridge and rekordbox
// is closed; otherwise the matching alert shows.
bool ReviewController::mayStartBridgeRun()
{
    if (m_busyMessage)
        return false;
    const bool remoteRunning = m_hooks.remoteRunningStep && m_hooks.remoteRunningStep().has_value();
    if ((m_hooks.isApplying && m_hooks.isApplying()) || (m_hooks.isUndoingApply && m_hooks.isUndoingApply())
        || remoteRunning) {
        setShowBridgeBusyAlert(true);
        return false;
    }
    if (m_hooks.refreshRekordbox && m_hooks.refreshRekordbox()) {
        setShowRekordboxRunningAlert(true);
        return false;
    }
    return true;
}

void ReviewController::beginApply(bool dryRun)
{
    if (!mayStartBridgeRun())
        return;
    if (!m_hooks.startApply)
        return;
    ApplyLookups lookups = takeApplyLookups();
    const bool trash = trashFilesOnRemove();
    m_busyMessage = applyingMessage;
    emit viewStateChanged();
    emit appStateChanged();
    QPointer<ReviewController> self(this);
    m_hooks.startApply(dryRun, trash, [self, lookups = std::move(lookups)](const ApplyResult &result) {
        if (self)
            self->finishApply(result, lookups);
    });
}

void ReviewController::finishApply(const ApplyResult &result, const ApplyLookups &lookups)
{
    if (!result) {
        presentFailure(result.error().message);
    } else {
        ApplyReportPresentation presentation;
        presentation.id = QUuid::createUuid();
        presentation.isDryRun = result->dryRun;
        presentation.report = result->report;
        if (!result->dryRun)
            presentation.files = result->files;
        presentation.skippedRows = skippedRows(result->report, lookups);
        m_presentedReport = std::move(presentation);
    }
    m_busyMessage.reset();
    emit viewStateChanged();
    emit appStateChanged();
}

void ReviewController::confirmUndo()
{
    if (!mayStartBridgeRun())
        return;
    if (!m_hooks.undoLastApply)
        return;
    m_busyMessage = undoingMessage;
    emit viewStateChanged();
    emit appStateChanged();
    QPointer<ReviewController> self(this);
    m_hooks.undoLastApply([self](const UndoResult &result) {
        if (self)
            self->finishUndo(result);
    });
}

void ReviewController::finishUndo(const UndoResult &result)
{
    if (!result)
        presentFailure(result.error().message);
    else
        m_undoResult = UndoResultPresentation(*result);
    m_busyMessage.reset();
    emit viewStateChanged();
    emit appStateChanged();
}

void ReviewController::presentFailure(const QString &message)
{
    // Plain case-insensitive containment, whatever the user's locale.
    if (message.contains(QStringLiteral("rekordbox_running"), Qt::CaseInsensitive)) {
        setShowRekordboxRunningAlert(true);
    } else if (message.contains(QStringLiteral("bridge_busy"), Qt::CaseInsensitive)) {
        setShowBridgeBusyAlert(true);
    } else {
        m_errorMessage = bridgeErrorText(message);
        m_showErrorAlert = true;
        emit viewStateChanged();
    }
}

void ReviewController::discardAll()
{
    const qint64 discarded = m_hooks.discardAllPendingChanges ? m_hooks.discardAllPendingChanges() : 0;
    if (discarded >= 1)
        return;
    if (hasEntries()) {
        m_errorMessage = discardFailedText;
        m_showErrorAlert = true;
        emit viewStateChanged();
    }
}

void ReviewController::closeReport()
{
    if (!m_presentedReport)
        return;
    m_presentedReport.reset();
    emit viewStateChanged();
}

void ReviewController::undoFromReport()
{
    closeReport();
    setShowUndoConfirm(true);
}

void ReviewController::closeUndoResult()
{
    if (!m_undoResult)
        return;
    m_undoResult.reset();
    emit viewStateChanged();
}

void ReviewController::openReportBackup()
{
    if (!m_presentedReport || !m_presentedReport->report.backupPath)
        return;
    // Only a folder that exists; the bridge's text never becomes anything else.
    const QString path = *m_presentedReport->report.backupPath;
    if (QFileInfo(path).isDir())
        m_hooks.openURL(QUrl::fromLocalFile(path));
}

QString ReviewController::skippedEntryTitle(const JournalEntry &entry) const
{
    if (isTagLibraryOp(entry.op))
        return QStringLiteral("My Tags");
    if (m_hooks.workingCopyTitle)
        if (const auto title = m_hooks.workingCopyTitle(entry.trackID))
            return *title;
    if (!entry.trackTitle.isEmpty())
        return entry.trackTitle;
    return QStringLiteral("Track ") + entry.trackID;
}

QList<ApplyReportSkippedRow> ReviewController::skippedRows(const ApplyReport &report, const ApplyLookups &lookups) const
{
    QList<ApplyReportSkippedRow> rows;
    if (!report.skipped)
        return rows;
    // Category names as the tag library reads now; everything else as it was at the start.
    const QList<TagCategory> categories = m_hooks.inputs ? m_hooks.inputs().resolvedCategories : lookups.resolvedCategories;
    const QHash<QString, QString> categoryNames = ReviewListBuilder::categoryNames(categories);
    const auto playlistNames = ReviewListWork::playlistNames(lookups.snapshot.get());
    for (const SkippedEntry &skipped : *report.skipped) {
        ApplyReportSkippedRow row;
        row.id = skipped.id;
        row.reason = ReviewCopy::skipReasonText(skipped.reason);
        const auto found = lookups.entriesByID.constFind(skipped.id.toLower());
        if (found != lookups.entriesByID.constEnd())
            row.text = skippedEntryTitle(*found) + QStringLiteral(". ")
                + ReviewCopy::entryDescription(*found, lookups.tagNames, lookups.colorNames, playlistNames,
                                               categoryNames);
        else
            row.text = QStringLiteral("Entry ") + skipped.id;
        rows.append(row);
    }
    return rows;
}
