/*
 * Applies the pending journal through the bridge and brings each run to an end, even when the
 * bridge's report is lost. A run passes through the guards, the capability check, the freeze of
 * the journal, the bridge call, the commit, the Trash step, the undo manifest and the library
 * reload, with a shared Run carrying its state across the asynchronous steps. A failure after the
 * freeze takes the recovery path instead: it puts the entries back, adopts a committed run from
 * its undo plan, or holds the run as unsettled and asks again by timer.
 */
#include "ApplyCoordinator.h"

#include "AppSettings.h"
#include "BridgeCapability.h"
#include "BridgeErrorText.h"
#include "FreedesktopTrash.h"
#include "JournalStore.h"
#include "PlatformTerms.h"
#include "PrivateFiles.h"

#include "mytag/TagLibraryJournal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFuture>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

const QString ApplyCoordinator::checkingStep = QStringLiteral("Checking library\u2026");
const QString ApplyCoordinator::dryRunStep = QStringLiteral("Running dry run\u2026");
const QString ApplyCoordinator::applyingStep = QStringLiteral("Backing up and applying changes\u2026");
const QString ApplyCoordinator::trashStep = QStringLiteral("Moving files to Trash\u2026");
const QString ApplyCoordinator::reloadingStep = QStringLiteral("Reloading library\u2026");
const QString ApplyCoordinator::settlingStep = QStringLiteral("Finishing the last apply\u2026");
// Given as the reason for a blocked apply while a run is held; startApply asks the bridge again
// right after, as the text says.
const QString ApplyCoordinator::unsettledRunText = QStringLiteral(
    "Tavrin can't tell yet whether rekordbox has the changes of the last apply. It asks the bridge again "
    "now; try again in a moment.");

namespace {

const QString unknownError = QStringLiteral("The bridge reported an unknown error.");
constexpr std::chrono::seconds askAgainInterval{30};

// Begins with a space because it is appended straight to the reason a run is held.
const QString heldText =
    QStringLiteral(" They stay locked, not pending, until it can; Tavrin asks the bridge again on its own.");

QHash<QString, QString> remapTable(const QMap<QString, QString> &map)
{
    QHash<QString, QString> table;
    for (auto it = map.begin(); it != map.end(); ++it)
        table.insert(it.key(), it.value());
    return table;
}

// lstat doesn't follow a symbolic link, so a link to a regular file gives false, as does a path
// that can't be examined.
bool isRegularFile(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// True for a link whose target is gone, which a check that follows links would call missing.
bool existsWithoutFollowing(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool isTagWrite(const QJsonValue &fileBackup)
{
    // The kind is matched by substring; a missing kind reads as an empty string and gives false.
    return fileBackup.toObject().value(QStringLiteral("kind")).toString().contains(QLatin1StringView("tags"));
}

// The tag writes among a plan's file writes that reached their files.
qint64 tagWritesDone(const QJsonArray &fileBackups, const QList<qsizetype> &unwritten)
{
    // The numbers in unwritten are indexes into fileBackups, so both must stem from the same array
    // in the same order. Three tag writes with unwritten {1} give 2.
    qint64 written = 0;
    for (qsizetype i = 0; i < fileBackups.size(); ++i) {
        if (!unwritten.contains(i) && isTagWrite(fileBackups.at(i)))
            ++written;
    }
    return written;
}

// Names the first few files that kept their old tags, and how many more.
QString unwrittenFilesSentence(const QJsonArray &fileBackups, const QList<qsizetype> &unwritten)
{
    // Five unwritten files read "a, b, c and 2 more", since 5 - 3 = 2; with three or fewer the
    // tail is left out.
    constexpr qsizetype named = 3;
    QStringList names;
    for (qsizetype i = 0; i < unwritten.size() && i < named; ++i)
        names << QFileInfo(fileBackups.at(unwritten.at(i)).toObject().value(QStringLiteral("path")).toString())
                     .fileName();
    QString list = names.join(QStringLiteral(", "));
    if (unwritten.size() > named)
        list += QStringLiteral(" and %1 more").arg(unwritten.size() - named);
    // The caller skips this for an empty list, which would read "0 files" with no names.
    return (unwritten.size() == 1
                ? QStringLiteral("1 file didn't get its new tags: %1.").arg(list)
                : QStringLiteral("%1 files didn't get their new tags: %2.").arg(unwritten.size()).arg(list))
           + QStringLiteral(" To write them, undo the apply and apply again.");
}

// What a run whose report got lost did, as its plan tells: the entries it
// applied, the others skipped for reasons only the report held, its backup
// and change counter, and the file writes the bridge confirmed.
ApplyOutcome adoptedOutcome(const QJsonObject &plan, const QList<JournalEntry> &submitted)
{
    QStringList ids;
    QSet<QString> applied;
    // The set holds lowercase IDs to match the lowered entry IDs it is searched for, so a
    // difference in case can't hide an applied entry. The list keeps the plan's spelling for the
    // report.
    for (const QJsonValue &id : plan.value(QStringLiteral("appliedIDs")).toArray()) {
        ids << id.toString();
        applied.insert(id.toString().toLower());
    }
    ApplyOutcome outcome;
    outcome.submittedEntries = submitted;
    ApplyReport &report = outcome.report;
    report.ok = true;
    // Taken from the set, so an ID that the plan lists twice counts once.
    report.applied = applied.size();
    report.appliedIDs = ids;
    QList<SkippedEntry> skipped;
    for (const JournalEntry &entry : submitted) {
        if (!applied.contains(entry.idText().toLower()))
            skipped << SkippedEntry{entry.idText(), {}};
    }
    report.skipped = skipped;
    if (const QString backup = plan.value(QStringLiteral("backupPath")).toString(); !backup.isEmpty())
        report.backupPath = backup;
    // isDouble tells a JSON number from a missing value, so an absent counter stays unset and
    // doesn't turn into 0.
    if (const QJsonValue usn = plan.value(QStringLiteral("localUsnAfter")); usn.isDouble())
        report.localUsnAfter = usn.toInteger();
    ApplyFileSummary &files = outcome.files;
    files.removed = ApplyCoordinator::appliedEntryCount(JournalOp::removeTrack, submitted, applied);
    files.artworkWritten = ApplyCoordinator::appliedEntryCount(JournalOp::setArtwork, submitted, applied);
    // A write with no sha256After is left out here. adoptRun later replaces this count with one
    // based on a check of the files themselves.
    for (const QJsonValue &item : plan.value(QStringLiteral("fileBackups")).toArray()) {
        if (!item.toObject().value(QStringLiteral("sha256After")).toString().isEmpty() && isTagWrite(item))
            ++files.tagsWritten;
    }
    return outcome;
}

} // namespace

// State of one run, kept alive by the continuations that share it. The upper fields are filled up
// to the bridge call, the lower ones while its result is worked through. The worker thread of the
// Trash step gets copies of what it needs and not the Run itself.
struct ApplyCoordinator::Run {
    bool dryRun = false;
    bool trashFiles = false;
    bool fromCompanion = false;
    qint64 startMs = 0;
    Completion done;

    BridgeClient bridge;
    std::optional<CheckReport> check;
    QList<JournalEntry> submitted;
    // Set once the journal is frozen. failFrozenRun uses it to tell a run that needs recovery from
    // one, such as a dry run, that doesn't.
    std::optional<QString> frozenJournal;
    std::optional<QString> undoFolder;
    std::optional<QString> dryRunCopy;

    // Result handling.
    ApplyReport report;
    QStringList warnings;
    // The archive the commit made. Without it writeUndoManifest builds no manifest, and the run
    // has no Undo.
    std::optional<QString> appliedURL;
    bool archiveFailed = false;
    QList<ApplyCore::TrashedFile> trashed;
    // Lowercase entry IDs, to be searched with idText().toLower().
    QSet<QString> appliedSet;
    qint64 removedCount = 0;
    qint64 artworkCount = 0;
    qint64 tagWriteCount = 0;
    bool undoAvailable = false;
    // The bridge's report got lost, yet the run reached the library.
    std::optional<ApplyOutcome> adopted;
};

ApplyCoordinator::ApplyCoordinator(ApplyHost &host, QObject *parent)
    : QObject(parent), m_host(host), m_diagnostics(QDir(host.dataFolder()).filePath(QStringLiteral("last-apply.json"))),
      m_now([] { return QDateTime::currentDateTimeUtc(); }), m_trashMover(ApplyCore::moveToTrash),
      m_resolver([&host] { return host.makeBridgeClient(); })
{
    // The lambda shares ownership of the timer, which so lives as long as the clock function.
    // Durations come from this monotonic clock and not from m_now, so a change of the system time
    // can't distort them.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    m_monotonicMs = [timer] { return timer->elapsed(); };
    m_askAgainTimer.setInterval(askAgainInterval);
    // Connected but not started here; setUnsettledRun starts the timer once a run is held.
    connect(&m_askAgainTimer, &QTimer::timeout, this, &ApplyCoordinator::askAgainAboutUnsettledRun);
}

ApplyCoordinator::~ApplyCoordinator() = default;

void ApplyCoordinator::setClock(std::function<QDateTime()> clock)
{
    // Copied, because the same clock is moved into the diagnostics next and both must tell the
    // same time.
    m_now = clock;
    m_diagnostics.setClock(std::move(clock));
}

void ApplyCoordinator::setIsApplying(bool value)
{
    // Setting the value it already has emits nothing, so listeners hear of real changes.
    if (m_isApplying == value)
        return;
    m_isApplying = value;
    emit isApplyingChanged();
}

void ApplyCoordinator::setIsUndoingApply(bool value)
{
    if (m_isUndoingApply == value)
        return;
    m_isUndoingApply = value;
    emit isUndoingApplyChanged();
}

void ApplyCoordinator::setRemoteApplyState(const RemoteApplyState &state)
{
    if (m_remoteApplyState == state)
        return;
    m_remoteApplyState = state;
    emit remoteApplyStateChanged();
}

QString ApplyCoordinator::undoRoot() const
{
    return QDir(m_host.dataFolder()).filePath(QString(JournalStore::undoFolderName));
}

// appliedIDs must hold lowercase IDs, since each entry's ID is lowered before the lookup. Two
// removeTrack entries of which one was applied give 1.
qint64 ApplyCoordinator::appliedEntryCount(JournalOp op, const QList<JournalEntry> &entries,
                                           const QSet<QString> &appliedIDs)
{
    qint64 count = 0;
    for (const JournalEntry &entry : entries) {
        if (entry.op == op && appliedIDs.contains(entry.idText().toLower()))
            ++count;
    }
    return count;
}

// MARK: - Guards and entry

std::optional<QString> ApplyCoordinator::applyBlockReason(bool dryRun)
{
    // The first check that hits gives the text. A dry run skips the two checks on rekordbox
    // itself, its version and whether it is running, so it can go ahead while rekordbox is open.
    if (m_isApplying)
        return QStringLiteral("An apply is already running.");
    if (!dryRun && m_host.checkRekordboxTooOld()) {
        return QStringLiteral("Tavrin needs rekordbox 7. Update rekordbox, then apply. You can keep tagging, your "
                              "changes stay saved.");
    }
    if (isRunning())
        return QStringLiteral("A run is in progress. Wait a moment.");
    if (m_isUndoingApply)
        return QStringLiteral("Undo in progress. Wait a moment.");
    if (m_host.isRefreshingLibrary())
        return QStringLiteral("Loading library. Try again in a moment.");
    // Must come before the test for frozen lines: a held run has frozen lines too and would
    // otherwise be reported as a failed archive.
    if (m_unsettledRun)
        return unsettledRunText;
    // With no held run, frozen lines are left over from an earlier apply, and neither a dry nor a
    // real run starts on top of them.
    if (!m_host.journal().frozenLines().isEmpty()) {
        return PlatformTerms::localized(QStringLiteral(
            "Couldn't archive the Change List of the last apply. Check free space and permissions of Tavrin's data "
            "folder (~/Library/Application Support/Tavrin)."));
    }
    if (m_host.journal().entries().isEmpty())
        return QStringLiteral("No pending changes.");
    if (dryRun)
        return std::nullopt;
    // Asked again in runApply, since rekordbox can be opened while the capability check is under
    // way.
    if (m_host.isRekordboxRunningNow())
        return PlatformTerms::localized(QStringLiteral("rekordbox is still running. Quit it (\u2318Q) and try again."));
    return std::nullopt;
}

// The lock is taken before the first asynchronous step, so a second start can't pass the guards in
// between. A dry run doesn't set isApplying and shows itself through the remote state.
void ApplyCoordinator::beginRun(bool dryRun)
{
    if (!dryRun)
        setIsApplying(true);
    setRemoteApplyState(RemoteApplyState::running(dryRun ? dryRunStep : checkingStep));
}

void ApplyCoordinator::startApply(bool dryRun, bool trashFiles, Completion done)
{
    if (const std::optional<QString> reason = applyBlockReason(dryRun)) {
        // A blocked start also prompts a held run to be asked about; the call returns at once if
        // there is none.
        askAgainAboutUnsettledRun();
        // A start refused here is answered directly and not through finish, so nothing is recorded
        // and runSettled isn't emitted.
        if (done)
            done(std::unexpected(ApplyFailure::rejected(*reason)));
        return;
    }
    beginRun(dryRun);
    performApply(dryRun, trashFiles, false, std::move(done));
}

// Shows the failure and releases the lock, but doesn't settle the run; reject adds that through
// finish. A dry run leaves isApplying alone, as it didn't set it.
ApplyFailure ApplyCoordinator::rejectApply(const QString &text, bool dryRun)
{
    setRemoteApplyState(RemoteApplyState::failure(text));
    if (!dryRun)
        setIsApplying(false);
    return ApplyFailure::rejected(text);
}

// Expects beginRun to have been called, since the ends of a run release the lock taken there. The
// Run is handed from one continuation to the next until finish reports the result.
void ApplyCoordinator::performApply(bool dryRun, bool trashFiles, bool fromCompanion, Completion done)
{
    auto run = std::make_shared<Run>();
    run->dryRun = dryRun;
    run->trashFiles = trashFiles;
    run->fromCompanion = fromCompanion;
    run->done = std::move(done);
    run->startMs = m_monotonicMs();
    // Recorded before the bridge is contacted, so a run turned away by the capability check has a
    // start record too.
    m_diagnostics.recordApplyStart(m_host.journal().entries(), dryRun, trashFiles,
                                   fromCompanion ? QStringLiteral("device") : QStringLiteral("mac"),
                                   m_host.settings().writeFileTags());
    checkCapability(run);
}

// Common end of a run. Callers set the final state and release the lock first, so done and the
// listeners of runSettled meet a coordinator that is free again. The records are made before done
// is called.
void ApplyCoordinator::finish(const RunPtr &run, const ApplyResult &result)
{
    const qint64 duration = m_monotonicMs() - run->startMs;
    // The window tells of a lost report; the records tell what reached the library.
    if (run->adopted)
        m_diagnostics.recordSettledApply(*run->adopted, duration);
    else
        m_diagnostics.recordApplyResult(result, run->dryRun, duration);
    if (run->done)
        run->done(result);
    emit runSettled();
}

void ApplyCoordinator::reject(const RunPtr &run, const QString &text)
{
    finish(run, std::unexpected(rejectApply(text, run->dryRun)));
}

// MARK: - Capability check

void ApplyCoordinator::checkCapability(const RunPtr &run)
{
    // The same client serves the check and the apply, so the answer to the check holds for the
    // bridge that then does the work.
    run->bridge = m_host.makeBridgeClient();
    QSet<JournalOp> pendingOps;
    for (const JournalEntry &entry : m_host.journal().entries())
        pendingOps.insert(entry.op);

    // Passing this as context runs the continuation in this object's thread and drops it if the
    // object is destroyed first.
    run->bridge.checkAsync().then(this, [this, run, pendingOps](const BridgeClient::Result<CheckReport> &result) {
        if (!result)
            return reject(run, bridgeErrorText(result.error().errorDescription()));
        if (const std::optional<QString> refusal = BridgeCapability::refusal(*result, pendingOps))
            return reject(run, *refusal);
        run->check = *result;
        runApply(run);
    });
}

// MARK: - The run

void ApplyCoordinator::runApply(const RunPtr &run)
{
    JournalStore &journal = m_host.journal();
    const bool writeFileTags = m_host.settings().writeFileTags();
    // Read afresh, because the journal and the settings can have changed while the capability
    // check ran.
    const QList<JournalEntry> pending = journal.entries();

    const bool fileTagKindPending = std::any_of(pending.begin(), pending.end(), [](const JournalEntry &entry) {
        return entry.op == JournalOp::setGenre || entry.op == JournalOp::setArtist || entry.op == JournalOp::setTitle
               || entry.op == JournalOp::setAlbum || entry.op == JournalOp::setArtwork;
    });
    // Mutagen is asked for when file tags are to be written and at least one pending entry is of a
    // kind that touches them. A journal with nothing but removeTrack entries passes without it.
    if (writeFileTags && fileTagKindPending && !run->check->mutagenVersion)
        return reject(run, bridgeErrorText(QStringLiteral("mutagen_missing")));
    if (!run->dryRun && m_host.isRekordboxRunningNow())
        return reject(run, PlatformTerms::localized(
                               QStringLiteral("rekordbox is still running. Quit it (\u2318Q) and try again.")));
    // startApply has tested this already; it is reached here if the journal was emptied during the
    // check.
    if (pending.isEmpty())
        return reject(run, QStringLiteral("No pending changes."));
    // Later steps count against this snapshot and not against the live journal, which can change
    // while the bridge works.
    run->submitted = pending;

    QString journalPath;
    QString step;
    if (run->dryRun) {
        // The dry run works on a copy, so the live journal needs no freeze. QFile::copy refuses to
        // overwrite, and the fresh UUID keeps the name free even if an older copy was left behind.
        const QString copy = QDir(m_host.dataFolder())
                                 .filePath(QStringLiteral("journal-dryrun-")
                                           + JournalEntry::uuidText(QUuid::createUuid()) + QStringLiteral(".jsonl"));
        QFile source(journal.journalURL());
        if (!source.copy(copy)) {
            return reject(run,
                          QStringLiteral("Couldn't copy the Change List for the dry run: ") + source.errorString());
        }
        // Noted once the copy exists, so the end of the run knows what to remove.
        run->dryRunCopy = copy;
        journalPath = copy;
        step = dryRunStep;
    } else {
        const std::optional<QString> frozen = journal.freeze();
        if (!frozen)
            return reject(run, QStringLiteral("Couldn't lock the Change List. Nothing was written."));
        // From here on a failure has to go through failFrozenRun and not reject, or the entries
        // would stay frozen with nobody to recover them.
        run->frozenJournal = frozen;
        journalPath = *frozen;

        const QString folder = QDir(undoRoot()).filePath(ApplyCore::undoFolderName(m_now()));
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
        // Tests for the directory itself as well, because the bridge needs a real one to write its
        // plan into.
        if (!error && !QFileInfo(folder).isDir())
            error = std::make_error_code(std::errc::not_a_directory);
        if (error) {
            return failFrozenRun(run, QStringLiteral("Couldn't create the undo folder: ")
                                          + QString::fromStdString(error.message()));
        }
        // Narrows both folders to their owner, mode 0700; the execute bit is needed to enter a
        // directory.
        for (const QString &made : {undoRoot(), folder})
            QFile::setPermissions(made, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        run->undoFolder = folder;
        step = applyingStep;
    }
    setRemoteApplyState(RemoteApplyState::running(step));

    run->bridge.applyAsync(journalPath, run->dryRun, writeFileTags, run->undoFolder)
        .then(this, [this, run](const BridgeClient::Result<ApplyReport> &result) {
            // A failed dry run comes this way too. It has no frozen journal, so failFrozenRun
            // passes it straight on to finishFailedRun.
            if (!result)
                return failFrozenRun(run, result.error().errorDescription());
            handleApplyResult(run, *result);
        });
}

// MARK: - Result handling

void ApplyCoordinator::handleApplyResult(const RunPtr &run, const ApplyReport &report)
{
    // The call can succeed and still bring a report of failure; both cases take the same recovery
    // path.
    if (!report.ok)
        return failFrozenRun(run, report.error.value_or(unknownError));
    run->report = report;

    if (run->dryRun) {
        // A missing count reads as 0. No file summary is passed, whereas a real run passes one.
        setRemoteApplyState(RemoteApplyState::success(report.applied.value_or(0),
                                                      report.skipped ? report.skipped->size() : 0, std::nullopt));
        ApplyCore::removeItemIfPresent(run->dryRunCopy);
        return finish(run, ApplyOutcome{report, ApplyFileSummary{}, true, run->submitted});
    }

    run->warnings = report.warnings.value_or(QStringList());
    if (run->frozenJournal) {
        // The changes are in the library by now, so the frozen entries are committed before the
        // slower steps that follow. If the archive fails the run goes on, but without an Undo.
        const JournalStore::RetainingRotation rotation = m_host.journal().commit(*run->frozenJournal);
        run->appliedURL = rotation.appliedURL;
        run->archiveFailed = rotation.archiveFailed;
    }
    // The condition does the remapping as well: remapTagIDs returns true on failure and isn't
    // called for an empty map.
    if (report.idRemap && !report.idRemap->isEmpty() && remapTagIDs(remapTable(*report.idRemap))) {
        run->warnings << QStringLiteral("Couldn't update pending changes to the new tag IDs. Affected changes will "
                                        "be skipped on the next apply.");
    }
    if (run->archiveFailed)
        run->warnings << QStringLiteral("Couldn't archive the Change List after the apply. No Undo for this run.");

    for (const QString &id : report.appliedIDs.value_or(QStringList()))
        run->appliedSet.insert(id.toLower());

    if (run->trashFiles && report.trashPlan && !report.trashPlan->isEmpty()) {
        setRemoteApplyState(RemoteApplyState::running(trashStep));
        // Only the own file of a track this run removed may go.
        QHash<QString, QString> removedLocations;
        for (const JournalEntry &entry : run->submitted) {
            if (entry.op != JournalOp::removeTrack || !run->appliedSet.contains(entry.idText().toLower()))
                continue;
            // Looked up now, because the reload at the end of the run brings in a library without
            // these tracks. A track with no known location is left out of the map.
            if (const std::optional<QString> location = m_host.trackLocation(entry.trackID))
                removedLocations.insert(entry.trackID, *location);
        }
        const QList<TrashPlanItem> plan = *report.trashPlan;
        // Moving files can take long, so it runs on a worker thread with copies of the plan, the
        // locations and the mover. The result comes back to this object's thread.
        QtConcurrent::run([plan, removedLocations, mover = m_trashMover] {
            return ApplyCore::trashRemovedFiles(plan, removedLocations, mover);
        }).then(this, [this, run](const ApplyCore::TrashResult &trash) { afterTrash(run, trash); });
        return;
    }
    // With nothing to move, the run goes on with an empty Trash result, so both cases share the
    // rest of the path.
    afterTrash(run, {});
}

// Returns true if the rewritten entries couldn't be saved. The live filter criteria are remapped
// in either case, as their old tag IDs are out of date anyway.
bool ApplyCoordinator::remapTagIDs(const QHash<QString, QString> &idRemap)
{
    JournalStore &journal = m_host.journal();
    // Entries still frozen belong to the run just applied and are left as they are; the rewrite is
    // meant for the other pending edits.
    const QSet<QUuid> frozen = journal.frozenEntryIDs();
    QList<JournalEntry> pending;
    for (const JournalEntry &entry : journal.entries()) {
        if (!frozen.contains(entry.id))
            pending << entry;
    }
    bool failed = false;
    const QList<JournalEntry> rewrites = TagLibraryJournal::remapTagIDs(pending, idRemap);
    if (!rewrites.isEmpty()) {
        TagJournalMutation mutation;
        mutation.rewrites = rewrites;
        failed = !journal.apply(mutation);
    }
    const QList<FilterCriterion> before = m_host.liveFilterCriteria();
    const QList<FilterCriterion> after = TagLibraryJournal::remapTagCriteria(before, idRemap);
    // The host is told when a criterion really changed, which spares it a needless update.
    if (after != before)
        m_host.setLiveFilterCriteria(after);
    return failed;
}

// The counts must be in place before writeUndoManifest, which stores them in the manifest. The
// reload comes last, and its callback finishes the run.
void ApplyCoordinator::afterTrash(const RunPtr &run, const ApplyCore::TrashResult &trash)
{
    run->warnings << trash.warnings;
    run->trashed = trash.trashed;

    recordEntryFates(run->appliedSet, EntryFate::applied);
    run->removedCount = appliedEntryCount(JournalOp::removeTrack, run->submitted, run->appliedSet);
    run->artworkCount = appliedEntryCount(JournalOp::setArtwork, run->submitted, run->appliedSet);
    for (const FileWriteItem &item : run->report.fileWrites.value_or(QList<FileWriteItem>())) {
        if (item.kind.contains(QLatin1StringView("tags")))
            ++run->tagWriteCount;
    }

    writeUndoManifest(run);
    reloadAndFinish(run);
}

// Turns the bridge's plan into the undo manifest at the same path and then points the settings at
// it. This needs a plan in the right place, an archived journal and a completed write. If one is
// missing the run has no Undo, and an older Undo is withdrawn when this run applied something.
void ApplyCoordinator::writeUndoManifest(const RunPtr &run)
{
    const std::optional<QString> &undoPlan = run->report.undoPlan;
    std::optional<QString> planPath;
    if (undoPlan) {
        // Only the plan in this run's own folder is taken: anything else may
        // be a file the bridge has no business pointing at.
        const QString expected =
            run->undoFolder ? QDir::cleanPath(*run->undoFolder + QLatin1Char('/') + JournalStore::undoPlanFileName)
                            : QString();
        // Both sides are cleaned before the comparison, so "a/./plan" and "a//plan" equal
        // "a/plan". That works on the text alone; a plan file that is itself a link is turned away
        // by isRegularFile.
        const QString given = QDir::cleanPath(QFileInfo(*undoPlan).absoluteFilePath());
        // A plan that doesn't exist passes without this warning; the isRegularFile test further
        // down then leaves the run without an Undo.
        if (!expected.isEmpty() && given == expected && (isRegularFile(given) || !existsWithoutFollowing(given))) {
            planPath = given;
        } else {
            run->warnings << QStringLiteral("The bridge's undo plan isn't in this run's undo folder. No Undo for "
                                            "this run.");
        }
    }

    bool manifestFailed = false;
    // appliedURL is also unset when the archive failed, for which handleApplyResult has added its
    // own warning.
    if (planPath && run->appliedURL && isRegularFile(*planPath)) {
        QFile file(*planPath);
        std::optional<QByteArray> manifest;
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray plan = file.readAll();
            file.close();
            if (auto built = ApplyCore::undoManifest(plan, run->trashed, *run->appliedURL, run->removedCount,
                                                     run->artworkCount, run->tagWriteCount, m_now()))
                manifest = *built;
        }
        if (manifest && PrivateFiles::writeAtomically(*planPath, *manifest)) {
            AppSettings &settings = m_host.settings();
            // The order matters: the manifest is written, then the settings move to it, and the
            // old folder goes last. A failure on the way leaves no setting that names a removed
            // folder.
            const std::optional<QString> old = settings.lastApplyUndoManifest();
            settings.setLastApplyUndoManifest(*planPath);
            m_host.clearUndoInfoCache();
            // Without this comparison, a setting that already names this manifest would lead to
            // the removal of the folder just filled.
            if (old && *old != *planPath)
                ApplyCore::removeUndoFolder(undoRoot(), *old, *planPath);
            run->undoAvailable = true;
            return;
        }
        run->warnings << QStringLiteral("Undo manifest incomplete. No Undo for this run.");
        manifestFailed = true;
    }

    // A folder left empty is of no use and goes. After a failed manifest it still holds the
    // bridge's plan and stays.
    if (!manifestFailed && run->undoFolder)
        ApplyCore::removeDirectoryIfEmpty(*run->undoFolder);
    if (!run->trashed.isEmpty()) {
        run->warnings << PlatformTerms::localized(
            QStringLiteral("Files are in the Trash, but there's no undo manifest. Restore them in Finder."));
    }
    // The database moved on: an older apply's Undo would now revert on top of it.
    if (run->report.applied.value_or(0) >= 1) {
        // Reached with at least one applied entry; with 0 the library is as it was, and the older
        // Undo still fits. The path of this run's own plan is handed on as the one to keep.
        std::optional<QString> keep;
        if (run->undoFolder)
            keep = *run->undoFolder + QLatin1Char('/') + JournalStore::undoPlanFileName;
        withdrawOlderUndo(keep);
    }
    run->undoAvailable = false;
}

// Clears the setting before the folder goes, so it doesn't name a manifest that is gone. With no
// path to keep, the folder stays on disk and the Undo is just no longer recorded.
void ApplyCoordinator::withdrawOlderUndo(const std::optional<QString> &keepManifestPath)
{
    AppSettings &settings = m_host.settings();
    const std::optional<QString> old = settings.lastApplyUndoManifest();
    if (!old)
        return;
    settings.setLastApplyUndoManifest(std::nullopt);
    m_host.clearUndoInfoCache();
    if (keepManifestPath)
        ApplyCore::removeUndoFolder(undoRoot(), *old, *keepManifestPath);
}

void ApplyCoordinator::reloadAndFinish(const RunPtr &run)
{
    setRemoteApplyState(RemoteApplyState::running(reloadingStep));
    // The host can call back after this object is gone; the QPointer is null then, and the
    // callback stops.
    QPointer<ApplyCoordinator> self(this);
    m_host.reloadLibraryAfterCurrentRefresh([self, run](const std::optional<QString> &failure) {
        if (!self)
            return;
        // A failed reload is a warning and not a failed apply, as the changes have already reached
        // the library.
        if (failure) {
            run->warnings << QStringLiteral("Couldn't reload the library after the apply: ") + *failure
                                 + QStringLiteral(" Click Reload Library.");
        }
        self->m_host.clearCachesAfterLibraryChange();

        ApplyFileSummary files;
        files.trashed = run->trashed.size();
        files.tagsWritten = run->tagWriteCount;
        files.artworkWritten = run->artworkCount;
        files.removed = run->removedCount;
        files.warnings = run->warnings;
        files.undoAvailable = run->undoAvailable;
        const ApplyReport &report = run->report;
        self->setRemoteApplyState(
            RemoteApplyState::success(report.applied.value_or(0), report.skipped ? report.skipped->size() : 0, files));
        // Released before finish, so that done or a listener of runSettled can start the next run.
        self->setIsApplying(false);

        self->m_host.recordUsage(run->fromCompanion ? TelemetryEvent::iosApply : TelemetryEvent::apply, 1);
        // A set, so a track with three applied entries counts once. Entries without a track ID
        // aren't counted.
        QSet<QString> tracks;
        for (const JournalEntry &entry : run->submitted) {
            if (!entry.trackID.isEmpty() && run->appliedSet.contains(entry.idText().toLower()))
                tracks.insert(entry.trackID);
        }
        if (!tracks.isEmpty())
            self->m_host.recordUsage(TelemetryEvent::applyTracks, tracks.size());

        ApplyCore::removeItemIfPresent(run->dryRunCopy);
        self->finish(run, ApplyOutcome{report, files, false, run->submitted});
    });
}

// MARK: - A run found applied after the fact

bool ApplyCoordinator::adoptRecoveredRun(const QString &planPath, const QString &archivePath, Notice notice)
{
    // For runs that have no Run object and so don't pass through finish, which is why the record
    // is made here, ahead of the notice. On false the notice isn't called.
    return adoptRun(planPath, archivePath,
                    [this, notice = std::move(notice)](const QString &text, const ApplyOutcome &adopted) {
                        m_diagnostics.recordSettledApply(adopted, std::nullopt);
                        notice(text);
                    });
}

// Gives the records an outcome when no Undo could be made from the plan. An unreadable plan
// becomes an empty object with 0 applied entries, and an unreadable archive an empty list.
ApplyOutcome ApplyCoordinator::outcomeOfPlan(const JournalStore::RecoveredRun &recovered)
{
    QFile file(recovered.planURL);
    const QJsonObject plan =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    return adoptedOutcome(plan, JournalStore::readEntries(recovered.archiveURL).value_or(QList<JournalEntry>()));
}

// Makes an Undo out of a committed run's plan, including the Trash step it still owes, and answers
// through the callback. On false the callback isn't called, and the caller must end the run
// itself. On true it comes either before the return, if the plan has no file backups, or later,
// after a check in the background.
bool ApplyCoordinator::adoptRun(const QString &planPath, const QString &archivePath, Adopted adopted)
{
    // Only a plan in a folder of our own undo folder is taken.
    const QString given = QDir::cleanPath(QFileInfo(planPath).absoluteFilePath());
    const QString root = QDir::cleanPath(QFileInfo(undoRoot()).absoluteFilePath());
    // For the root "/d/undo", a plan in "/d/undo/run1" passes. The added slash turns away
    // "/d/undo2/run1", and the second test a plan that lies in the root itself.
    if (!given.startsWith(root + QLatin1Char('/')) || QFileInfo(given).dir().absolutePath() == root
        || !isRegularFile(given) || QFileInfo(given).fileName() != QLatin1String(JournalStore::undoPlanFileName))
        return false;
    QFile file(given);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    const QJsonObject plan = QJsonDocument::fromJson(bytes).object();
    // Content that isn't a JSON object also ends up empty here, so a broken plan is turned away
    // before anything has been changed.
    if (plan.isEmpty())
        return false;

    QSet<QString> applied;
    for (const QJsonValue &id : plan.value(QStringLiteral("appliedIDs")).toArray())
        applied.insert(id.toString().toLower());
    const QList<JournalEntry> submitted = JournalStore::readEntries(archivePath).value_or(QList<JournalEntry>());
    QList<TrashPlanItem> trashPlan;
    for (const QJsonValue &item : plan.value(QStringLiteral("trashPlan")).toArray()) {
        if (auto decoded = TrashPlanItem::fromJson(item.toObject()))
            trashPlan << *decoded;
    }

    // The Trash step the run owes: only the own file of a track this run
    // removed, where the working copy (or, before it is read, the plan) has it.
    ApplyCore::TrashResult trash;
    QStringList stayed;
    // The key marks a plan that has already been turned into a manifest. Its Trash step and
    // rewrite are skipped, so adopting it again just records it in the settings and checks its
    // files.
    const bool alreadyRewritten = plan.contains(QStringLiteral("appliedJournal"));
    // A file a session killed before it wrote the manifest had already moved
    // is found in the Trash, so the Undo brings it back from there.
    QList<ApplyCore::TrashedFile> alreadyTrashed;
    if (!alreadyRewritten) {
        const QDateTime since = QDateTime::fromString(plan.value(QStringLiteral("createdAt")).toString(), Qt::ISODate);
        QSet<QString> found;
        for (const TrashPlanItem &item : std::as_const(trashPlan)) {
            // With no valid start time nothing is searched for. A file still at its path wasn't
            // moved, and a path already found is passed over, so two plan items for one file give
            // one entry.
            if (!since.isValid() || found.contains(item.path) || existsWithoutFollowing(item.path))
                continue;
            if (const std::optional<QString> trashed = FreedesktopTrash::findTrashed(item.path, since)) {
                alreadyTrashed << ApplyCore::TrashedFile{item.trackID, item.path, *trashed};
                found.insert(item.path);
            }
        }
        // Removed from the plan, so the mover isn't sent after files that are already in the
        // Trash.
        trashPlan.removeIf([&found](const TrashPlanItem &item) { return found.contains(item.path); });
    }
    if (!alreadyRewritten && !trashPlan.isEmpty()) {
        // The choice made for the run isn't passed in, so the setting as it stands now decides.
        // When it is off, the paths are gathered for the message.
        if (m_host.settings().trashFilesOnRemove()) {
            QHash<QString, QString> removedLocations;
            for (const JournalEntry &entry : submitted) {
                if (entry.op != JournalOp::removeTrack || !applied.contains(entry.idText().toLower()))
                    continue;
                std::optional<QString> location = m_host.trackLocation(entry.trackID);
                if (!location) {
                    for (const TrashPlanItem &item : trashPlan) {
                        if (item.trackID == entry.trackID)
                            location = item.path;
                    }
                }
                if (location)
                    removedLocations.insert(entry.trackID, *location);
            }
            // Done on the calling thread, unlike in a normal run, because the manifest needs the
            // result before this method can return its answer.
            trash = ApplyCore::trashRemovedFiles(trashPlan, removedLocations, m_trashMover);
        } else {
            for (const TrashPlanItem &item : trashPlan)
                stayed << item.path;
        }
    }
    // Joins earlier and new moves, so the manifest covers both.
    trash.trashed = alreadyTrashed + trash.trashed;

    // Until its files are checked, only the writes the bridge confirmed count.
    ApplyOutcome outcome = adoptedOutcome(plan, submitted);
    ApplyFileSummary &files = outcome.files;
    files.trashed = trash.trashed.size();
    files.warnings = trash.warnings;
    // Set ahead of the manifest; if that can't be written, the method returns false and this
    // outcome is dropped.
    files.undoAvailable = true;
    const QJsonArray fileBackups = plan.value(QStringLiteral("fileBackups")).toArray();
    // Counts confirmed writes of every kind, whereas tagsWritten covers the tag writes. One tag
    // write and one other, both confirmed, give 2 here and 1 there.
    const qint64 filesWritten = std::count_if(fileBackups.begin(), fileBackups.end(), [](const QJsonValue &item) {
        return !item.toObject().value(QStringLiteral("sha256After")).toString().isEmpty();
    });
    if (!alreadyRewritten) {
        auto manifest = ApplyCore::undoManifest(bytes, trash.trashed, archivePath, files.removed, files.artworkWritten,
                                                files.tagsWritten, m_now());
        if (manifest && !fileBackups.isEmpty())
            manifest = ApplyCore::withFileCounts(*manifest, files.tagsWritten, filesWritten);
        // The settings haven't been touched yet, so on false the older Undo is still recorded and
        // the caller can withdraw it.
        if (!manifest || !PrivateFiles::writeAtomically(given, *manifest))
            return false;
    }
    AppSettings &settings = m_host.settings();
    const std::optional<QString> old = settings.lastApplyUndoManifest();
    settings.setLastApplyUndoManifest(given);
    m_host.clearUndoInfoCache();
    if (old && *old != given)
        ApplyCore::removeUndoFolder(undoRoot(), *old, given);
    recordEntryFates(applied, EntryFate::applied);

    // This sentence must stay first, because the one on unwritten files is inserted at index 1,
    // right behind it.
    QStringList lines{(applied.size() == 1 ? QStringLiteral("rekordbox has its 1 change.")
                                           : QStringLiteral("rekordbox has its %1 changes.").arg(applied.size()))
                      + QStringLiteral(" Undo Last Apply in History takes the apply back.")};
    if (trash.trashed.size() == 1)
        lines << QStringLiteral("1 file of a removed track was moved to the Trash.");
    else if (!trash.trashed.isEmpty())
        lines << QStringLiteral("%1 files of removed tracks were moved to the Trash.").arg(trash.trashed.size());
    if (!stayed.isEmpty())
        lines << QStringLiteral("Files of removed tracks stay in place because Move to Trash is off: %1.")
                     .arg(stayed.join(QStringLiteral(", ")));
    lines << trash.warnings;
    // There is nothing to check, so the callback runs before this method returns; callers must
    // have their state ready by then.
    if (fileBackups.isEmpty()) {
        adopted(lines.join(QLatin1Char(' ')), outcome);
        return true;
    }
    // The files are checked on a worker thread. The continuation is mutable so that it can correct
    // its own copy of the outcome before passing it on.
    QtConcurrent::run([fileBackups] { return ApplyCore::unwrittenFileBackups(fileBackups); })
        .then(this, [this, given, fileBackups, lines, outcome,
                     adopted = std::move(adopted)](const QList<qsizetype> &unwritten) mutable {
            recordCheckedFiles(given, fileBackups, unwritten);
            outcome.files.tagsWritten = tagWritesDone(fileBackups, unwritten);
            QStringList said = lines;
            if (!unwritten.isEmpty())
                said.insert(1, unwrittenFilesSentence(fileBackups, unwritten));
            adopted(said.join(QLatin1Char(' ')), outcome);
        });
    return true;
}

void ApplyCoordinator::recordCheckedFiles(const QString &manifestPath, const QJsonArray &fileBackups,
                                          const QList<qsizetype> &unwritten)
{
    // An undo under way or a newer apply owns the manifest now.
    if (m_isUndoingApply || m_host.settings().lastApplyUndoManifest() != manifestPath)
        return;
    // If the manifest can't be read or rewritten, it keeps the counts of the confirmed writes and
    // the Undo stays usable.
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // With 5 backups of which 2 are unwritten, the count of files becomes 5 - 2 = 3.
    const auto manifest = ApplyCore::withFileCounts(file.readAll(), tagWritesDone(fileBackups, unwritten),
                                                    fileBackups.size() - unwritten.size());
    file.close();
    if (manifest && PrivateFiles::writeAtomically(manifestPath, *manifest))
        m_host.clearUndoInfoCache();
}

// MARK: - Failure after the freeze

void ApplyCoordinator::failFrozenRun(const RunPtr &run, const std::optional<QString> &text)
{
    // Three cases follow: no frozen journal, so there is nothing to recover; a pending plan, which
    // leaves open whether the bridge committed; and no pending plan, so the journal can be
    // recovered at once.
    const QString message = bridgeErrorText(text);
    if (!run->frozenJournal)
        return finishFailedRun(run, message);
    // A bridge that ended after writing its pending plan may have committed:
    // it has to say so before the run is archived or merged back.
    if (run->undoFolder && PendingPlanResolver::hasPendingPlan(*run->undoFolder)) {
        setRemoteApplyState(RemoteApplyState::running(settlingStep));
        return settleFrozenRun(
            *run->frozenJournal, [this, run, message](const auto &recovered, const auto &held, const auto &unproven) {
                // The run ends for its caller although its fate is open. Its journal stays frozen,
                // applyBlockReason refuses new runs, and the timer goes on asking.
                if (held) {
                    return finishFailedRun(run, message
                                                    + QStringLiteral(" Tavrin can't tell whether rekordbox has these "
                                                                     "changes: ")
                                                    + *held + heldText);
                }
                // The unproven texts join the message, so the caller reads them along with the
                // failure.
                afterFailedRunRecovered(run, (QStringList{message} + unproven).join(u' '), recovered);
            });
    }
    afterFailedRunRecovered(run, message, recoverFrozenRun(*run->frozenJournal));
}

// A value means that the run reached the library, and names its plan and archive. Without one, its
// entries are pending again.
std::optional<JournalStore::RecoveredRun> ApplyCoordinator::recoverFrozenRun(const QString &frozenURL)
{
    setUnsettledRun(std::nullopt);
    // The flag is up for the recovery call alone, so code that runs within it can tell a recovery
    // from an ordinary change of the journal.
    m_recoveringFailedRun = true;
    std::optional<JournalStore::RecoveredRun> recovered = m_host.journal().recoverAfterFailedApply(frozenURL);
    m_recoveringFailedRun = false;
    return recovered;
}

// Hands one of three outcomes to the callback: recovered is set for a committed run, held for one
// that is still in doubt, and neither for one whose entries are pending again. The unproven texts
// go along in each case.
void ApplyCoordinator::settleFrozenRun(const QString &frozenURL, Settled then)
{
    // The folder of the run's pending plan, for a bridge whose data folder
    // is another.
    std::optional<QString> undoDir;
    if (const auto plan = m_host.journal().undoPlanClaiming(frozenURL, undoRoot(), JournalStore::pendingPlanFileName))
        undoDir = QFileInfo(*plan).absolutePath();
    m_resolver.resolve(undoDir, [this, frozenURL, then = std::move(then)](const std::optional<QString> &failure,
                                                                          const QStringList &unproven) {
        // A pending plan left unsettled may stand for a commit, whatever the
        // bridge answered: the run stays frozen, neither archived nor
        // pending, until the bridge can tell.
        if (const auto left =
                m_host.journal().undoPlanClaiming(frozenURL, undoRoot(), JournalStore::pendingPlanFileName)) {
            // Also starts the timer that repeats the question, and blocks new applies until there
            // is an answer.
            setUnsettledRun(frozenURL);
            return then(std::nullopt,
                        failure.value_or(QStringLiteral("The bridge left the plan \"%1\" unsettled.").arg(*left)),
                        unproven);
        }
        // The pending plan is gone, so nothing is in doubt any more, and a failure text from the
        // resolver is dropped.
        then(recoverFrozenRun(frozenURL), std::nullopt, unproven);
    });
}

void ApplyCoordinator::afterFailedRunRecovered(const RunPtr &run, const QString &message,
                                               const std::optional<JournalStore::RecoveredRun> &recovered)
{
    // Nothing was committed, so this is a plain failure and the older Undo can stay.
    if (!recovered)
        return finishFailedRun(run, message);

    // The bridge wrote the database; only its report is missing. Its plan
    // still gives this run an Undo; without it the older apply's Undo would
    // now revert on top of this run.
    const auto reloadThenFinish = [this, run](const QString &lost) {
        setRemoteApplyState(RemoteApplyState::running(reloadingStep));
        QPointer<ApplyCoordinator> self(this);
        m_host.reloadLibraryAfterCurrentRefresh([self, run, lost](const std::optional<QString> &failure) {
            if (!self)
                return;
            QString message = lost;
            if (failure)
                message += QStringLiteral(" Couldn't reload the library: ") + *failure
                           + QStringLiteral(" Click Reload Library.");
            self->m_host.clearCachesAfterLibraryChange();
            // The last argument makes this a savedWithoutReport failure, which the caller can tell
            // from one that wrote nothing.
            self->finishFailedRun(run, message, true);
        });
    };
    const QString lost = QStringLiteral("The apply was saved to rekordbox, but the bridge report got lost. (") + message
                         + QStringLiteral(") ");
    // Calls adoptRun and not adoptRecoveredRun, because finish records the adopted outcome
    // together with the run's duration; the other way would record it twice.
    if (adoptRun(recovered->planURL, recovered->archiveURL,
                 [run, reloadThenFinish, lost](const QString &text, const ApplyOutcome &adopted) {
                     run->adopted = adopted;
                     reloadThenFinish(lost + text);
                 }))
        return;
    // No Undo could be made, yet finish needs the outcome for its records, so it is set before the
    // reload whose callback leads there.
    run->adopted = outcomeOfPlan(*recovered);
    withdrawOlderUndo(recovered->planURL);
    reloadThenFinish(QStringLiteral("The apply was saved to rekordbox, but the bridge report got lost. No Undo for "
                                    "this run. (")
                     + message + QLatin1Char(')'));
}

// MARK: - A run the last session left

bool ApplyCoordinator::adoptRunLeftUnrecorded()
{
    // The newest archive: the rename that made it is its change time.
    const QFileInfoList archives =
        QDir(m_host.dataFolder()).entryInfoList({QStringLiteral("applied-*.jsonl")}, QDir::Files, QDir::Unsorted);
    // What follows looks for a run that was archived but whose Undo didn't get recorded. It is
    // adopted if the recorded manifest doesn't name the newest archive, none of the archived
    // entries is in the journal, and a plan lists at least one of them.
    if (archives.isEmpty())
        return false;
    const QFileInfo archive = *std::max_element(archives.begin(), archives.end(), [](const auto &a, const auto &b) {
        return a.metadataChangeTime() < b.metadataChangeTime();
    });
    const std::optional<QString> manifest = m_host.settings().lastApplyUndoManifest();
    std::optional<QDateTime> manifestTime;
    if (manifest) {
        QFile file(*manifest);
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonObject recorded = QJsonDocument::fromJson(file.readAll()).object();
            // The recorded manifest already names this archive, so the last run is fully accounted
            // for.
            if (QDir::cleanPath(recorded.value(QStringLiteral("appliedJournal")).toString())
                == QDir::cleanPath(archive.absoluteFilePath()))
                return false;
            // Serves as a lower bound: a plan older than the recorded manifest belongs to an
            // earlier run.
            manifestTime = QFileInfo(*manifest).lastModified();
        }
    }
    QSet<QString> archived;
    for (const JournalEntry &entry :
         JournalStore::readEntries(archive.absoluteFilePath()).value_or(QList<JournalEntry>()))
        archived.insert(entry.idText().toLower());
    // An entry found in both places leaves open whether it was applied, so nothing is adopted.
    for (const JournalEntry &entry : m_host.journal().entries()) {
        if (archived.contains(entry.idText().toLower()))
            return false;
    }
    // An empty or unreadable archive has no IDs by which a plan could claim it.
    if (archived.isEmpty())
        return false;

    std::optional<QFileInfo> claiming;
    const QDir root(undoRoot());
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QFileInfo plan(root.filePath(folder) + QLatin1Char('/') + JournalStore::undoPlanFileName);
        // Passes over links and other non-files, the recorded manifest, plans older than it, and
        // plans older than the best match so far. Of two matches with equal times, the one visited
        // later wins.
        if (!isRegularFile(plan.absoluteFilePath())
            || (manifest && plan.absoluteFilePath() == QDir::cleanPath(*manifest))
            || (manifestTime && plan.lastModified() < *manifestTime)
            || (claiming && plan.lastModified() < claiming->lastModified()))
            continue;
        QFile file(plan.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonArray ids =
            QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("appliedIDs")).toArray();
        // One shared ID is enough, since entry IDs are UUIDs. A plan can list fewer than the
        // archive holds, because skipped entries aren't in it.
        if (std::any_of(ids.begin(), ids.end(),
                        [&](const QJsonValue &id) { return archived.contains(id.toString().toLower()); }))
            claiming = plan;
    }
    if (!claiming)
        return false;
    QPointer<ApplyCoordinator> self(this);
    return adoptRecoveredRun(claiming->absoluteFilePath(), archive.absoluteFilePath(), [self](const QString &text) {
        if (self)
            emit self->leftoverRunNotice(
                QStringLiteral("Tavrin stopped during the last apply, but the apply finished: ") + text);
    });
}

void ApplyCoordinator::settleRunLeftOnDisk(const QString &frozenURL)
{
    // Holds the apply lock while the fate of the frozen journal is open. Each branch below gives
    // it back through endSettle, the last one at the end of the reload in finishSettledRun.
    setIsApplying(true);
    setRemoteApplyState(RemoteApplyState::running(settlingStep));
    settleFrozenRun(frozenURL, [this](const auto &recovered, const auto &held, const auto &unproven) {
        if (held) {
            emit leftoverRunNotice(
                QStringLiteral("Tavrin stopped during the last apply and can't tell yet whether rekordbox has its "
                               "changes: ")
                + *held + heldText);
            // The lock can go although the run is still held, because applyBlockReason refuses new
            // runs on account of m_unsettledRun.
            return endSettle();
        }
        // Not committed, or not proven to be: its entries are pending again.
        if (!recovered) {
            recordUnproven(unproven);
            if (!unproven.isEmpty())
                emit leftoverRunNotice(unproven.join(u' '));
            return endSettle();
        }
        finishSettledRun(*recovered, QStringLiteral("Tavrin stopped during the last apply, but the apply finished: "));
    });
}

void ApplyCoordinator::askAgainAboutUnsettledRun()
{
    // The timer and a blocked start both lead here. m_askingAgain keeps a second question from
    // going out before the first is answered, as the apply lock isn't taken while waiting.
    if (!m_unsettledRun || m_askingAgain || isBusy())
        return;
    m_askingAgain = true;
    // settleFrozenRun keeps its own copy of the path, which matters because recoverFrozenRun
    // clears m_unsettledRun before it uses the path.
    settleFrozenRun(*m_unsettledRun, [this](const auto &recovered, const auto &held, const auto &unproven) {
        m_askingAgain = false;
        // Still held: the timer asks again.
        if (held)
            return;
        // What follows the answer is an apply's own work: the lock shows.
        setIsApplying(true);
        setRemoteApplyState(RemoteApplyState::running(settlingStep));
        if (!recovered) {
            recordUnproven(unproven);
            emit leftoverRunNotice(!unproven.isEmpty()
                                       ? unproven.join(u' ')
                                       : QStringLiteral("The bridge can tell now: the last apply didn't reach "
                                                        "rekordbox. Its changes are pending again."));
            return endSettle();
        }
        finishSettledRun(*recovered, QStringLiteral("The bridge can tell now that the last apply finished: "));
    });
}

void ApplyCoordinator::setUnsettledRun(const std::optional<QString> &frozenURL)
{
    // Comes before the comparison, so a run found to be still held gets a fresh interval of 30
    // seconds with each answer.
    if (frozenURL)
        m_askAgainTimer.start();
    else
        m_askAgainTimer.stop();
    if (m_unsettledRun == frozenURL)
        return;
    m_unsettledRun = frozenURL;
    emit unsettledRunChanged();
}

QList<JournalEntry> ApplyCoordinator::pendingEntries() const
{
    const JournalStore &journal = m_host.journal();
    if (!m_unsettledRun)
        return journal.entries();
    // During a hold the entries come from lines(), because entries() includes the held ones as
    // well. Lines that carry no entry are skipped.
    QList<JournalEntry> entries;
    for (const JournalStore::Line &line : journal.lines()) {
        if (line.entry)
            entries << *line.entry;
    }
    return entries;
}

qsizetype ApplyCoordinator::pendingEntryCount() const
{
    // entries() includes the held ones: with 7 entries of which 2 are held, 5 are pending.
    return m_host.journal().entries().size() - heldEntryCount();
}

qsizetype ApplyCoordinator::heldEntryCount() const
{
    if (!m_unsettledRun)
        return 0;
    const QList<JournalStore::Line> &frozen = m_host.journal().frozenLines();
    // Counts frozen lines that carry an entry, so that pendingEntryCount subtracts entries from
    // entries.
    return std::count_if(frozen.begin(), frozen.end(), [](const JournalStore::Line &line) { return line.entry; });
}

// The counterpart of finish for runs without a Run object. It clears the state to neutral, showing
// neither success nor failure, and releases the lock before runSettled goes out.
void ApplyCoordinator::endSettle()
{
    setRemoteApplyState(RemoteApplyState{});
    setIsApplying(false);
    emit runSettled();
}

void ApplyCoordinator::finishSettledRun(const JournalStore::RecoveredRun &recovered, const QString &appliedPrefix)
{
    // The lock is held until the reload has come back, so no apply starts on a working copy from
    // before the changes. It is released whether or not the reload worked.
    const auto reloadThenSettle = [this] {
        setRemoteApplyState(RemoteApplyState::running(reloadingStep));
        QPointer<ApplyCoordinator> self(this);
        m_host.reloadLibraryAfterCurrentRefresh([self](const std::optional<QString> &) {
            if (!self)
                return;
            self->m_host.clearCachesAfterLibraryChange();
            self->endSettle();
        });
    };
    QPointer<ApplyCoordinator> self(this);
    if (adoptRecoveredRun(recovered.planURL, recovered.archiveURL,
                          [self, reloadThenSettle, appliedPrefix](const QString &text) {
                              if (!self)
                                  return;
                              emit self->leftoverRunNotice(appliedPrefix + text);
                              reloadThenSettle();
                          }))
        return;
    // It reached the library, Undo or not.
    m_diagnostics.recordSettledApply(outcomeOfPlan(recovered), std::nullopt);
    // As for a run that lost its report, the library has moved on, so an older Undo no longer
    // fits.
    withdrawOlderUndo(recovered.planURL);
    reloadThenSettle();
}

// Keeps the texts as a failed apply in the records. There is no duration to give, as the start of
// such a run isn't known here.
void ApplyCoordinator::recordUnproven(const QStringList &unproven)
{
    if (!unproven.isEmpty())
        m_diagnostics.recordSettledApply(std::unexpected(ApplyFailure::failed(unproven.join(u' '))), std::nullopt);
}

void ApplyCoordinator::finishFailedRun(const RunPtr &run, const QString &message, bool saved)
{
    // A folder that holds a plan stays, since a held or adopted run still needs it.
    if (run->undoFolder)
        ApplyCore::removeDirectoryIfEmpty(*run->undoFolder);
    setRemoteApplyState(RemoteApplyState::failure(message));
    if (!run->dryRun)
        setIsApplying(false);
    ApplyCore::removeItemIfPresent(run->dryRunCopy);
    finish(run, std::unexpected(saved ? ApplyFailure::savedWithoutReport(message) : ApplyFailure::failed(message)));
}
