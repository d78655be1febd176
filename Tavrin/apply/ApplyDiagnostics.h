#pragma once

#include "ApplyRecord.h"
#include "ApplyResult.h"
#include "DiagnosticsCategory.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class DiagnosticsLog;

// The diagnostics events of applies and undos, and the bookkeeping that ties a
// real apply's start to its result and the last-apply record. Main thread.
class ApplyDiagnostics
{
public:
    // `recordFilePath`: the last-apply record ("last-apply.json" in the data folder).
    explicit ApplyDiagnostics(QString recordFilePath);
    ApplyDiagnostics(QString recordFilePath, DiagnosticsLog &log);

    // The moment records are stamped with; the current time unless a test sets it.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void recordApplyStart(const QList<JournalEntry> &entries, bool dryRun, bool trashFiles, const QString &source,
                          bool fileTags);
    void recordApplyResult(const ApplyResult &result, bool dryRun, qint64 durationMs);
    // A real apply whose bridge report got lost, once the bridge told what
    // became of it: a success is a run taken in as applied (marked recovered
    // in its event), a failure one put back as pending. `durationMs` comes
    // with the run this process started, whose start it takes; a run another
    // session left, or one held until now, has neither.
    void recordSettledApply(const ApplyResult &result, std::optional<qint64> durationMs);
    void recordUndoResult(const UndoResult &result, qint64 durationMs);

    [[nodiscard]] const ApplyContext &applyContext() const { return m_applyContext; }

    // "removeTrack:2,setRating:5"; "none" for no entries.
    [[nodiscard]] static QString journalOpSummary(const QList<JournalEntry> &entries);
    // The first word of a reason (split at ":" and " "), at most 24 characters; "unknown" without one.
    [[nodiscard]] static QString skipReasonKey(const QString &reason);
    // "conflict:2,missing:1"; nothing for an absent or empty list.
    [[nodiscard]] static std::optional<QString> skipReasonSummary(const std::optional<QList<SkippedEntry>> &skipped);

private:
    void recordFailure(DiagnosticsCategory category, const QString &name, const ApplyFailure &failure,
                       std::optional<qint64> durationMs);
    void recordResult(const ApplyResult &result, bool dryRun, std::optional<qint64> durationMs, bool recovered,
                      const ApplyContext &context);

    QString m_recordFilePath;
    DiagnosticsLog &m_log;
    std::function<QDateTime()> m_clock;
    ApplyContext m_applyContext;
};
