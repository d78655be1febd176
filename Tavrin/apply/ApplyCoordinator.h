#pragma once

#include "ApplyCore.h"
#include "ApplyDiagnostics.h"
#include "ApplyHost.h"
#include "ApplyResult.h"
#include "EntryFates.h"
#include "JournalStore.h"
#include "PendingPlanResolver.h"

#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The apply of the Change List to rekordbox: guards, the bridge's capability
// check, freeze (or dry-run copy), the bridge's apply, and everything after
// its report or its failure. Owns the observed run state the views, the
// companion server and the quit routine read. Main thread; a run suspends
// only while the bridge, the Trash moves or the library reload work.
class ApplyCoordinator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isApplying READ isApplying NOTIFY isApplyingChanged)
    Q_PROPERTY(bool isUndoingApply READ isUndoingApply WRITE setIsUndoingApply NOTIFY isUndoingApplyChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY remoteApplyStateChanged)
    Q_PROPERTY(bool holdsUnsettledRun READ holdsUnsettledRun NOTIFY unsettledRunChanged)

public:
    using Completion = std::function<void(const ApplyResult &)>;

    explicit ApplyCoordinator(ApplyHost &host, QObject *parent = nullptr);
    ~ApplyCoordinator() override;

    // Test seams: the monotonic clock (milliseconds), the wall clock, the Trash.
    void setMonotonicClock(std::function<qint64()> clock) { m_monotonicMs = std::move(clock); }
    void setClock(std::function<QDateTime()> clock);
    void setTrashMover(ApplyCore::TrashMover mover) { m_trashMover = std::move(mover); }

    // State.
    [[nodiscard]] bool isApplying() const { return m_isApplying; }
    [[nodiscard]] bool isUndoingApply() const { return m_isUndoingApply; }
    void setIsUndoingApply(bool value);
    [[nodiscard]] const RemoteApplyState &remoteApplyState() const { return m_remoteApplyState; }
    [[nodiscard]] bool isRunning() const { return m_remoteApplyState.isRunning(); }
    // A run, real or dry, or an undo is under way: quitting waits until it settled.
    [[nodiscard]] bool isBusy() const { return m_isApplying || m_isUndoingApply || isRunning(); }

    // The first refusal sentence, or nothing when a run may start.
    [[nodiscard]] std::optional<QString> applyBlockReason(bool dryRun);
    // The review tab's entry: guards, then the run. `done` is called once, on
    // the main thread; at once for a refusal.
    void startApply(bool dryRun, bool trashFiles, Completion done);
    // Marks a run that passed the guards as started (flag and first status);
    // the companion's entry calls it before performApply.
    void beginRun(bool dryRun);
    // The stages of one run after the guards.
    void performApply(bool dryRun, bool trashFiles, bool fromCompanion, Completion done);
    // Ends a run before anything was frozen.
    [[nodiscard]] ApplyFailure rejectApply(const QString &text, bool dryRun);

    // Entry fates.
    void recordEntryFates(const QStringList &ids, EntryFate fate) { m_fates.record(ids, fate); }
    void recordEntryFates(const QSet<QString> &ids, EntryFate fate) { m_fates.record(ids, fate); }
    [[nodiscard]] std::optional<EntryFate> entryFate(const QUuid &id) const { return m_fates.fate(id); }
    [[nodiscard]] const EntryFates &entryFates() const { return m_fates; }

    [[nodiscard]] ApplyDiagnostics &diagnostics() { return m_diagnostics; }

    // Submitted entries of `op` whose lower-cased id is in `appliedIDs`.
    [[nodiscard]] static qint64 appliedEntryCount(JournalOp op, const QList<JournalEntry> &entries,
                                                  const QSet<QString> &appliedIDs);
    [[nodiscard]] QString undoRoot() const;

    // A run this process never saw finish (it was killed, or the bridge's
    // report got lost) that the bridge did apply, shown by `planPath`; its
    // Change List is archived at `archivePath`. At once, the plan becomes the
    // last apply's Undo and the Trash step the run owes is done when moving
    // files to the Trash is on. The audio files the plan meant to write are
    // then checked on a worker thread (the run may have stopped before its
    // tag writes), the run is recorded as an apply that reached the library,
    // and `notice` gets the sentence that tells the user, on the main thread;
    // at once when the plan names no file. False when the plan cannot be
    // taken; then no Undo is offered and `notice` is never called.
    using Notice = std::function<void(const QString &)>;
    [[nodiscard]] bool adoptRecoveredRun(const QString &planPath, const QString &archivePath, Notice notice);
    // True while a failed run of this process is being recovered: it adopts
    // its own plan and tells the user in its own result.
    [[nodiscard]] bool isRecoveringFailedRun() const { return m_recoveringFailedRun; }

    // A frozen run the last session left on disk, held by the Change List
    // (JournalStore::loadHoldingFrozenRun): the bridge settles its pending
    // plan, waiting for a writer still at work on it, then the run is adopted
    // as the last apply when its commit happened, else its entries are
    // pending again. Runs as an apply does: the lock shows and quitting
    // waits. What the user should know comes as leftoverRunNotice.
    void settleRunLeftOnDisk(const QString &frozenURL);
    // A run whose Change List was archived as applied while its plan was not
    // yet recorded as the last apply's (the app was killed in between): the
    // newest plan naming the newest archived run, none of its entries pending
    // (an undo cut short puts them back first), is adopted as the last apply.
    // False when there is none.
    bool adoptRunLeftUnrecorded();
    // The frozen run held because the bridge could not tell whether it
    // committed. Its entries are locked: neither pending nor applied.
    [[nodiscard]] const std::optional<QString> &unsettledRun() const { return m_unsettledRun; }
    [[nodiscard]] bool holdsUnsettledRun() const { return m_unsettledRun.has_value(); }
    [[nodiscard]] PendingPlanResolver &pendingPlanResolver() { return m_resolver; }
    // What is still to be applied: the Change List's entries, less a held
    // run's (a live apply's frozen run counts, as it is under way).
    [[nodiscard]] QList<JournalEntry> pendingEntries() const;
    [[nodiscard]] qsizetype pendingEntryCount() const;
    // The entries of the held run; 0 while none is held.
    [[nodiscard]] qsizetype heldEntryCount() const;
    // Asks the bridge again about the held run, without the apply lock until
    // the answer settles it. Nothing while none is held, one is asked about
    // or a run is under way. A timer calls it while a run is held.
    void askAgainAboutUnsettledRun();
    [[nodiscard]] bool isAskingAboutUnsettledRun() const { return m_askingAgain; }
    // Test seam: how long a held run waits between two asks.
    void setAskAgainInterval(std::chrono::milliseconds interval) { m_askAgainTimer.setInterval(interval); }

    // Status sentences.
    static const QString checkingStep;
    static const QString dryRunStep;
    static const QString applyingStep;
    static const QString trashStep;
    static const QString reloadingStep;
    static const QString settlingStep;
    // The apply's refusal while a run is held.
    static const QString unsettledRunText;

signals:
    void isApplyingChanged();
    void isUndoingApplyChanged();
    void remoteApplyStateChanged();
    // A run ended (its result handed back, its records queued).
    void runSettled();
    // The sentence about a run the last session left, or a held one, once it is settled.
    void leftoverRunNotice(const QString &text);
    void unsettledRunChanged();

private:
    struct Run;
    using RunPtr = std::shared_ptr<Run>;

    void setIsApplying(bool value);
    void setRemoteApplyState(const RemoteApplyState &state);

    void checkCapability(const RunPtr &run);
    void runApply(const RunPtr &run);
    void handleApplyResult(const RunPtr &run, const ApplyReport &report);
    void afterTrash(const RunPtr &run, const ApplyCore::TrashResult &trash);
    void writeUndoManifest(const RunPtr &run);
    void reloadAndFinish(const RunPtr &run);
    void failFrozenRun(const RunPtr &run, const std::optional<QString> &text);
    void afterFailedRunRecovered(const RunPtr &run, const QString &message,
                                 const std::optional<JournalStore::RecoveredRun> &recovered);
    // A frozen run whose bridge ended without its report: the bridge settles
    // the pending plans first, then the run is archived as applied or merged
    // back. `held` is why neither happened: a pending plan that names the run
    // could not be settled, so it may have committed. `unproven`: the
    // bridge's sentences for runs put back as pending, their commit unproven.
    using Settled = std::function<void(const std::optional<JournalStore::RecoveredRun> &recovered,
                                       const std::optional<QString> &held, const QStringList &unproven)>;
    void settleFrozenRun(const QString &frozenURL, Settled then);
    [[nodiscard]] std::optional<JournalStore::RecoveredRun> recoverFrozenRun(const QString &frozenURL);
    void setUnsettledRun(const std::optional<QString> &frozenURL);
    // After a run left on disk or a held one was settled, under the apply
    // lock: adopted with its Undo (`appliedPrefix` begins what the user is
    // told) or pending again, and the library reloaded.
    void finishSettledRun(const JournalStore::RecoveredRun &recovered, const QString &appliedPrefix);
    void endSettle();
    // `saved`: the run reached rekordbox and was taken in; only its report is missing.
    void finishFailedRun(const RunPtr &run, const QString &message, bool saved = false);
    void reject(const RunPtr &run, const QString &text);
    void finish(const RunPtr &run, const ApplyResult &result);
    // Step that makes an older apply's Undo invalid: the setting and its cache
    // cleared, its folder deleted when `keepManifestPath` (this run's) is known
    // and the folder is not the one of it.
    void withdrawOlderUndo(const std::optional<QString> &keepManifestPath);
    // An adopted run's written files, once checked: its manifest counts them
    // while it is still the last apply's and no undo runs.
    void recordCheckedFiles(const QString &manifestPath, const QJsonArray &fileBackups,
                            const QList<qsizetype> &unwritten);
    // True when rewriting the pending entries failed.
    [[nodiscard]] bool remapTagIDs(const QHash<QString, QString> &idRemap);
    // adoptRecoveredRun but unrecorded: the sentence comes with what the run did.
    using Adopted = std::function<void(const QString &notice, const ApplyOutcome &adopted)>;
    [[nodiscard]] bool adoptRun(const QString &planPath, const QString &archivePath, Adopted adopted);
    // What a run found applied did, as its plan tells: no Trash step, no Undo.
    [[nodiscard]] static ApplyOutcome outcomeOfPlan(const JournalStore::RecoveredRun &recovered);
    // A run put back as pending because its commit is unproven did not reach the library.
    void recordUnproven(const QStringList &unproven);

    ApplyHost &m_host;
    EntryFates m_fates;
    ApplyDiagnostics m_diagnostics;
    std::function<qint64()> m_monotonicMs;
    std::function<QDateTime()> m_now;
    ApplyCore::TrashMover m_trashMover;

    bool m_isApplying = false;
    bool m_isUndoingApply = false;
    bool m_recoveringFailedRun = false;
    RemoteApplyState m_remoteApplyState;
    PendingPlanResolver m_resolver;
    std::optional<QString> m_unsettledRun;
    bool m_askingAgain = false;
    QTimer m_askAgainTimer;
};
