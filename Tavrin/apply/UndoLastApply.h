#pragma once

#include "ApplyResult.h"
#include "LastApplyUndoInfo.h"

#include "model/JournalEntry.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <expected>
#include <functional>
#include <optional>
#include <utility>

class ApplyCoordinator;
class ApplyHost;

// The undo of the last apply: reads the undo manifest the apply left, runs the
// bridge's undo on it, puts the applied entries back as pending, retires the
// manifest and reloads the library. Main thread; an undo suspends only while
// the bridge and the reload work. The run state lives in the coordinator, so
// applies, discards and quitting see it.
class UndoLastApply : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(const UndoResult &)>;

    UndoLastApply(ApplyHost &host, ApplyCoordinator &coordinator, QObject *parent = nullptr);

    // Test seam: the monotonic clock in milliseconds.
    void setMonotonicClock(std::function<qint64()> clock) { m_monotonicMs = std::move(clock); }
    // Called after the library came back, the caches cleared: rebuilds the deck's queue.
    void setRebuildQueue(std::function<void()> rebuild) { m_rebuildQueue = std::move(rebuild); }

    // What the manifest named by the setting offers, read once per path.
    [[nodiscard]] std::optional<LastApplyUndoInfo> lastApplyUndoInfo() const;
    // Forget what was read; the next read goes to the file again.
    void clearUndoInfoCache();

    // Guards, the bridge's undo, requeue, manifest retired, reload. `done` is
    // called once on the main thread, at once for a refusal.
    void undoLastApply(Completion done);

    // Staged artwork that a pending entry or the applied Change List of the
    // last apply still names.
    [[nodiscard]] QSet<QString> artworkFilesInUse() const;

    enum class ReadFailure { unreadable, damaged };
    // Every entry of a Change List file; fails when the file cannot be read or
    // any line does not decode (blank lines are skipped).
    [[nodiscard]] static std::expected<QList<JournalEntry>, ReadFailure> readAllEntries(const QString &path);
    // Deletes the folder holding `manifestPath` with everything in it, only when
    // it lies strictly below `undoRoot`, both taken with links resolved.
    static bool removeManifestFolder(const QString &undoRoot, const QString &manifestPath);

    // Sentences.
    static const QString applyRunningText;
    static const QString runInProgressText;
    static const QString undoRunningText;
    static const QString loadingText;
    static const QString nothingToUndoText;
    static const QString runHeldText;
    static const QString journalMissingText;
    static const QString journalUnreadableText;
    static const QString journalDamagedText;
    [[nodiscard]] static QString rekordboxRunningText();
    [[nodiscard]] static QString requeueFailedText(const QString &appliedJournal);
    [[nodiscard]] static QString reloadWarning(const QString &reason);

signals:
    // The manifest read may have changed (cache cleared).
    void lastApplyUndoInfoChanged();

private:
    struct Run;
    using RunPtr = std::shared_ptr<Run>;

    [[nodiscard]] std::optional<QString> guardRefusal(const std::optional<LastApplyUndoInfo> &info);
    void afterBridge(const RunPtr &run, const UndoReport &report);
    void afterReload(const RunPtr &run, const std::optional<QString> &failure);
    void finish(const RunPtr &run, const UndoResult &result);

    ApplyHost &m_host;
    ApplyCoordinator &m_coordinator;
    std::function<qint64()> m_monotonicMs;
    std::function<void()> m_rebuildQueue;
    // The last path read and what it gave, "nothing" included.
    mutable std::optional<std::pair<QString, std::optional<LastApplyUndoInfo>>> m_undoInfoCache;
};
