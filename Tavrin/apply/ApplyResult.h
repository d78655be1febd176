#pragma once

#include "model/ApplyFileSummary.h"
#include "model/ApplyReport.h"
#include "model/JournalEntry.h"
#include "model/UndoReport.h"

#include <QList>
#include <QString>
#include <expected>
#include <optional>

// Why a run ended without success; the message is the user's sentence.
struct ApplyFailure {
    enum class Kind {
        rejected, // stopped before the Change List was frozen or the bridge's apply ran: nothing written
        failed,   // stopped after the freeze or after the bridge's apply ran
    };
    Kind kind = Kind::rejected;
    QString message;
    // The run reached rekordbox and was taken in after the fact; only its report got lost.
    bool saved = false;

    [[nodiscard]] static ApplyFailure rejected(const QString &message) { return {Kind::rejected, message}; }
    [[nodiscard]] static ApplyFailure failed(const QString &message) { return {Kind::failed, message}; }
    [[nodiscard]] static ApplyFailure savedWithoutReport(const QString &message)
    {
        return {Kind::failed, message, true};
    }
    // "rejected" or "failed".
    [[nodiscard]] QString kindName() const
    {
        return kind == Kind::rejected ? QStringLiteral("rejected") : QStringLiteral("failed");
    }

    bool operator==(const ApplyFailure &) const = default;
};

// A run that got the bridge's report.
struct ApplyOutcome {
    ApplyReport report;
    ApplyFileSummary files;
    bool dryRun = false;
    QList<JournalEntry> submittedEntries;

    bool operator==(const ApplyOutcome &) const = default;
};

using ApplyResult = std::expected<ApplyOutcome, ApplyFailure>;

// An undo of the last apply that the bridge carried out.
struct UndoOutcome {
    UndoReport report;
    qint64 requeued = 0; // entries put back as pending

    bool operator==(const UndoOutcome &) const = default;
};

using UndoResult = std::expected<UndoOutcome, ApplyFailure>;

// The observed status of the current or last run, whoever started it.
struct RemoteApplyState {
    enum class Kind { idle, running, success, failure };
    Kind kind = Kind::idle;
    QString step;                          // running: the status sentence
    qint64 applied = 0;                    // success
    qint64 skipped = 0;                    // success
    std::optional<ApplyFileSummary> files; // success of a real apply
    QString message;                       // failure: the user's sentence

    [[nodiscard]] static RemoteApplyState running(const QString &step) { return {Kind::running, step, 0, 0, {}, {}}; }
    [[nodiscard]] static RemoteApplyState success(qint64 applied, qint64 skipped,
                                                  const std::optional<ApplyFileSummary> &files)
    {
        return {Kind::success, {}, applied, skipped, files, {}};
    }
    [[nodiscard]] static RemoteApplyState failure(const QString &message)
    {
        return {Kind::failure, {}, 0, 0, {}, message};
    }
    [[nodiscard]] bool isRunning() const { return kind == Kind::running; }

    bool operator==(const RemoteApplyState &) const = default;
};
