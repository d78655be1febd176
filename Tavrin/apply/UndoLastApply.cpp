#include "UndoLastApply.h"

#include "AppSettings.h"
#include "ApplyCoordinator.h"
#include "ApplyHost.h"
#include "BridgeErrorText.h"
#include "JournalStore.h"
#include "PlatformTerms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

const QString UndoLastApply::applyRunningText = QStringLiteral("Apply in progress. Wait a moment.");
const QString UndoLastApply::runInProgressText = QStringLiteral("A run is in progress. Wait a moment.");
const QString UndoLastApply::undoRunningText = QStringLiteral("Undo is already running.");
const QString UndoLastApply::loadingText = QStringLiteral("Loading library. Try again in a moment.");
const QString UndoLastApply::nothingToUndoText = QStringLiteral("There's no apply to undo.");
const QString UndoLastApply::runHeldText =
    QStringLiteral("Can't undo yet: Tavrin can't tell whether rekordbox has the changes of the apply after it. Tavrin "
                   "asks the bridge again on its own; try again in a moment.");
const QString UndoLastApply::journalMissingText =
    QStringLiteral("The Change List of the last apply is missing. Can't undo.");
const QString UndoLastApply::journalUnreadableText =
    QStringLiteral("The Change List of the last apply can't be read. Can't undo. Nothing was changed.");
const QString UndoLastApply::journalDamagedText =
    QStringLiteral("The Change List of the last apply is damaged. Can't undo. Nothing was changed.");

QString UndoLastApply::rekordboxRunningText()
{
    return PlatformTerms::localized(QStringLiteral("rekordbox is still running. Quit it (\u2318Q) and try again."));
}

QString UndoLastApply::requeueFailedText(const QString &appliedJournal)
{
    return QStringLiteral("Database restored, but the changes couldn't be written back to the Change List (")
           + appliedJournal + QStringLiteral("). Check free space and run Undo Last Apply again.");
}

QString UndoLastApply::reloadWarning(const QString &reason)
{
    return QStringLiteral("Couldn't reload the library after the undo: ") + reason
           + QStringLiteral(" Click Reload Library.");
}

struct UndoLastApply::Run {
    qint64 startMs = 0;
    Completion done;
    LastApplyUndoInfo info;
    UndoReport report;
    bool started = false; // past the guards: the undo flag is this run's
    bool requeueFailed = false;
    qint64 requeued = 0;
};

UndoLastApply::UndoLastApply(ApplyHost &host, ApplyCoordinator &coordinator, QObject *parent)
    : QObject(parent), m_host(host), m_coordinator(coordinator)
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    m_monotonicMs = [timer] { return timer->elapsed(); };
}

// MARK: - The manifest

std::optional<LastApplyUndoInfo> UndoLastApply::lastApplyUndoInfo() const
{
    const std::optional<QString> path = m_host.settings().lastApplyUndoManifest();
    if (!path || path->isEmpty())
        return std::nullopt;
    const QFileInfo file(*path);
    if (!file.exists())
        return std::nullopt;
    if (m_undoInfoCache && m_undoInfoCache->first == *path)
        return m_undoInfoCache->second;

    const QDateTime modified = file.lastModified();
    std::optional<LastApplyUndoInfo> info;
    QFile manifest(*path);
    if (manifest.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = manifest.readAll();
        info = LastApplyUndoInfo::fromManifest(bytes, *path,
                                               modified.isValid() ? modified : QDateTime::currentDateTimeUtc());
    }
    m_undoInfoCache = std::make_pair(*path, info);
    return info;
}

void UndoLastApply::clearUndoInfoCache()
{
    m_undoInfoCache.reset();
    emit lastApplyUndoInfoChanged();
}

std::expected<QList<JournalEntry>, UndoLastApply::ReadFailure> UndoLastApply::readAllEntries(const QString &path)
{
    const std::expected<QByteArray, int> bytes = JournalFileOps::system()->readFile(path);
    if (!bytes)
        return std::unexpected(ReadFailure::unreadable);
    QList<JournalEntry> entries;
    for (const QByteArray &line : bytes->split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        auto entry = JournalEntry::fromJsonText(line);
        if (!entry)
            return std::unexpected(ReadFailure::damaged);
        entries.append(std::move(*entry));
    }
    return entries;
}

bool UndoLastApply::removeManifestFolder(const QString &undoRoot, const QString &manifestPath)
{
    const QString root = QFileInfo(undoRoot).canonicalFilePath();
    const QString folder = QFileInfo(QFileInfo(manifestPath).absolutePath()).canonicalFilePath();
    if (root.isEmpty() || folder.isEmpty())
        return false;
    // Whole path components: "undo-old" is not inside "undo", and the root itself never goes.
    const QString relative = QDir(root).relativeFilePath(folder);
    if (relative.isEmpty() || relative == QLatin1StringView(".") || relative.startsWith(QLatin1StringView(".."))
        || QDir::isAbsolutePath(relative) || !folder.startsWith(root + QLatin1Char('/')))
        return false;
    return QDir(folder).removeRecursively();
}

// MARK: - Staged artwork

QSet<QString> UndoLastApply::artworkFilesInUse() const
{
    QSet<QString> inUse;
    for (const JournalEntry &entry : m_host.journal().entries()) {
        if (entry.op == JournalOp::setArtwork && !entry.value.isEmpty())
            inUse.insert(entry.value);
    }
    if (const std::optional<LastApplyUndoInfo> info = lastApplyUndoInfo()) {
        // A file that cannot be read keeps nothing extra; the pending entries still count.
        if (const auto applied = JournalStore::readEntries(info->appliedJournalURL)) {
            for (const JournalEntry &entry : *applied) {
                if (entry.op == JournalOp::setArtwork && !entry.value.isEmpty())
                    inUse.insert(entry.value);
            }
        }
    }
    return inUse;
}

// MARK: - The undo

std::optional<QString> UndoLastApply::guardRefusal(const std::optional<LastApplyUndoInfo> &info)
{
    if (m_coordinator.isApplying())
        return applyRunningText;
    if (m_coordinator.isRunning())
        return runInProgressText;
    if (m_coordinator.isUndoingApply())
        return undoRunningText;
    if (m_host.isRefreshingLibrary())
        return loadingText;
    // The held run may have committed on top of the apply this Undo reverts.
    if (m_coordinator.holdsUnsettledRun()) {
        m_coordinator.askAgainAboutUnsettledRun();
        return runHeldText;
    }
    if (!info)
        return nothingToUndoText;
    if (m_host.isRekordboxRunningNow())
        return rekordboxRunningText();
    if (!QFileInfo::exists(info->appliedJournalURL))
        return journalMissingText;
    return std::nullopt;
}

void UndoLastApply::undoLastApply(Completion done)
{
    auto run = std::make_shared<Run>();
    run->startMs = m_monotonicMs();
    run->done = std::move(done);

    const std::optional<LastApplyUndoInfo> info = lastApplyUndoInfo();
    if (const std::optional<QString> refusal = guardRefusal(info))
        return finish(run, std::unexpected(ApplyFailure::rejected(*refusal)));
    run->info = *info;

    // The entries must come back after the database was restored; a file that
    // could not give them back would leave the user with a restored database
    // and a lost Change List, so it stops the undo before anything changes.
    if (const auto entries = readAllEntries(run->info.appliedJournalURL); !entries) {
        const bool unreadable = entries.error() == ReadFailure::unreadable;
        return finish(run,
                      std::unexpected(ApplyFailure::rejected(unreadable ? journalUnreadableText : journalDamagedText)));
    }

    run->started = true;
    m_coordinator.setIsUndoingApply(true);
    const BridgeClient bridge = m_host.makeBridgeClient();
    bridge.undoAsync(run->info.manifestURL, run->info.appliedJournalURL, false)
        .then(this, [this, run](const BridgeClient::Result<UndoReport> &result) {
            if (!result)
                return finish(
                    run, std::unexpected(ApplyFailure::failed(bridgeErrorText(result.error().errorDescription()))));
            if (!result->ok)
                return finish(run, std::unexpected(ApplyFailure::failed(bridgeErrorText(result->error))));
            afterBridge(run, *result);
        });
}

void UndoLastApply::afterBridge(const RunPtr &run, const UndoReport &report)
{
    run->report = report;
    JournalStore &journal = m_host.journal();

    // The database is restored: put the applied entries back ahead of later edits.
    if (const auto entries = readAllEntries(run->info.appliedJournalURL)) {
        const qint64 missing = journal.requeueCandidateCount(*entries);
        run->requeued = journal.requeue(*entries);
        run->requeueFailed = missing >= 1 && run->requeued == 0;
    } else {
        // Read before the bridge ran; gone or damaged since: nothing came back.
        run->requeueFailed = true;
    }

    if (!run->requeueFailed) {
        m_host.settings().setLastApplyUndoManifest(std::nullopt);
        clearUndoInfoCache();
        (void)removeManifestFolder(m_coordinator.undoRoot(), run->info.manifestURL);
    }

    QPointer<UndoLastApply> self(this);
    m_host.reloadLibraryAfterCurrentRefresh([self, run](const std::optional<QString> &failure) {
        if (self)
            self->afterReload(run, failure);
    });
}

void UndoLastApply::afterReload(const RunPtr &run, const std::optional<QString> &failure)
{
    std::optional<QString> warning;
    if (failure)
        warning = reloadWarning(*failure);
    m_host.clearCachesAfterLibraryChange();
    if (m_rebuildQueue)
        m_rebuildQueue();

    if (run->requeueFailed) {
        QString text = requeueFailedText(run->info.appliedJournalURL);
        if (warning)
            text += QLatin1Char('\n') + *warning;
        return finish(run, std::unexpected(ApplyFailure::failed(text)));
    }
    UndoReport report = run->report;
    if (warning) {
        QStringList warnings = report.warnings.value_or(QStringList());
        warnings << *warning;
        report.warnings = warnings;
    }
    m_host.recordUsage(TelemetryEvent::undoApply, 1);
    finish(run, UndoOutcome{report, run->requeued});
}

void UndoLastApply::finish(const RunPtr &run, const UndoResult &result)
{
    if (run->started)
        m_coordinator.setIsUndoingApply(false);
    m_coordinator.diagnostics().recordUndoResult(result, m_monotonicMs() - run->startMs);
    if (run->done)
        run->done(result);
}
