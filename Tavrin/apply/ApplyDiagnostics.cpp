#include "ApplyDiagnostics.h"

#include "AppEvents.h"
#include "ApplyRecordFile.h"
#include "DiagnosticsLog.h"
#include "Graphemes.h"

#include <QMap>
#include <QVariantMap>

ApplyDiagnostics::ApplyDiagnostics(QString recordFilePath)
    : ApplyDiagnostics(std::move(recordFilePath), DiagnosticsLog::shared())
{}

ApplyDiagnostics::ApplyDiagnostics(QString recordFilePath, DiagnosticsLog &log)
    : m_recordFilePath(std::move(recordFilePath)), m_log(log), m_clock([] { return QDateTime::currentDateTimeUtc(); })
{}

QString ApplyDiagnostics::journalOpSummary(const QList<JournalEntry> &entries)
{
    if (entries.isEmpty())
        return QStringLiteral("none");
    QMap<QString, qint64> counts;
    for (const JournalEntry &entry : entries)
        ++counts[rawValue(entry.op)];
    QStringList pairs;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        pairs << it.key() + QLatin1Char(':') + QString::number(it.value());
    return pairs.join(QLatin1Char(','));
}

QString ApplyDiagnostics::skipReasonKey(const QString &reason)
{
    const QStringList words = reasonWords(reason);
    if (words.isEmpty())
        return QStringLiteral("unknown");
    return words.first().left(24);
}

std::optional<QString> ApplyDiagnostics::skipReasonSummary(const std::optional<QList<SkippedEntry>> &skipped)
{
    if (!skipped || skipped->isEmpty())
        return std::nullopt;
    QMap<QString, qint64> counts;
    for (const SkippedEntry &entry : *skipped)
        ++counts[skipReasonKey(entry.reason)];
    QStringList pairs;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        pairs << it.key() + QLatin1Char(':') + QString::number(it.value());
    return pairs.join(QLatin1Char(','));
}

void ApplyDiagnostics::recordApplyStart(const QList<JournalEntry> &entries, bool dryRun, bool trashFiles,
                                        const QString &source, bool fileTags)
{
    if (!dryRun) {
        const QMap<QString, qint64> current = m_log.counters();
        QMap<QString, qint64> &since = countersAtLastApply();
        const QMap<QString, qint64> changes = DiagnosticsLog::counterChanges(current, since);
        since = current;
        if (!changes.isEmpty()) {
            QVariantMap data;
            for (auto it = changes.begin(); it != changes.end(); ++it)
                data.insert(it.key(), it.value());
            m_log.record(DiagnosticsCategory::deck, QStringLiteral("sinceLastApply"), data, m_clock());
        }
        m_applyContext = ApplyContext{source, entries.size(), fileTags};
    }

    qint64 fromMac = 0;
    for (const JournalEntry &entry : entries) {
        if (!entry.origin || *entry.origin == QLatin1StringView("mac"))
            ++fromMac;
    }
    const qint64 fromDevice = entries.size() - fromMac;
    QVariantMap data{
        {QStringLiteral("entries"), entries.size()}, {QStringLiteral("ops"), journalOpSummary(entries)},
        {QStringLiteral("source"), source},          {QStringLiteral("trash"), trashFiles},
        {QStringLiteral("fileTags"), fileTags},
    };
    if (fromMac > 0)
        data.insert(QStringLiteral("fromMac"), fromMac);
    if (fromDevice > 0)
        data.insert(QStringLiteral("fromDevice"), fromDevice);
    m_log.record(DiagnosticsCategory::apply, dryRun ? QStringLiteral("dryRunStart") : QStringLiteral("start"), data,
                 m_clock());
}

void ApplyDiagnostics::recordFailure(DiagnosticsCategory category, const QString &name, const ApplyFailure &failure,
                                     std::optional<qint64> durationMs)
{
    QVariantMap data{
        {QStringLiteral("kind"), failureKind(failure.message)},
        {QStringLiteral("message"), Graphemes::left(failure.message, 90)},
    };
    if (durationMs)
        data.insert(QStringLiteral("ms"), *durationMs);
    m_log.record(category, name, data, m_clock());
}

void ApplyDiagnostics::recordApplyResult(const ApplyResult &result, bool dryRun, qint64 durationMs)
{
    recordResult(result, dryRun, durationMs, false, dryRun ? ApplyContext{} : std::exchange(m_applyContext, {}));
}

void ApplyDiagnostics::recordSettledApply(const ApplyResult &result, std::optional<qint64> durationMs)
{
    recordResult(result, false, durationMs, result.has_value(),
                 durationMs ? std::exchange(m_applyContext, {}) : ApplyContext{});
}

void ApplyDiagnostics::recordResult(const ApplyResult &result, bool dryRun, std::optional<qint64> durationMs,
                                    bool recovered, const ApplyContext &context)
{
    if (!result) {
        const QString kind = result.error().kindName();
        const QString name = dryRun ? QStringLiteral("dryRun") + kind.left(1).toUpper() + kind.mid(1) : kind;
        recordFailure(DiagnosticsCategory::apply, name, result.error(), durationMs);
    } else {
        const ApplyReport &report = result->report;
        const ApplyFileSummary &files = result->files;
        QVariantMap data{
            {QStringLiteral("applied"), report.applied.value_or(0)},
            {QStringLiteral("skipped"), report.skipped ? report.skipped->size() : 0},
            {QStringLiteral("backup"), report.backupPath.has_value()},
            {QStringLiteral("trashed"), files.trashed},
            {QStringLiteral("tagsWritten"), files.tagsWritten},
            {QStringLiteral("artwork"), files.artworkWritten},
            {QStringLiteral("removed"), files.removed},
            {QStringLiteral("warnings"), files.warnings.size()},
            {QStringLiteral("undo"), files.undoAvailable},
        };
        if (durationMs)
            data.insert(QStringLiteral("ms"), *durationMs);
        if (const auto reasons = skipReasonSummary(report.skipped))
            data.insert(QStringLiteral("skipReasons"), *reasons);
        // Its report got lost: what it did is what its plan and the library tell.
        if (recovered)
            data.insert(QStringLiteral("recovered"), true);
        m_log.record(DiagnosticsCategory::apply, dryRun ? QStringLiteral("dryRunSuccess") : QStringLiteral("success"),
                     data, m_clock());
    }

    if (dryRun)
        return;
    const QDateTime now = m_clock();
    const ApplyRecord record = result ? ApplyRecord::success(*result, context, durationMs, now)
                                      : ApplyRecord::failure(result.error(), context, durationMs, now);
    ApplyRecordFile::save(record, m_recordFilePath);
}

void ApplyDiagnostics::recordUndoResult(const UndoResult &result, qint64 durationMs)
{
    if (!result) {
        recordFailure(DiagnosticsCategory::undo, result.error().kindName(), result.error(), durationMs);
        return;
    }
    const UndoReport &report = result->report;
    QVariantMap data{
        {QStringLiteral("ms"), durationMs},
        {QStringLiteral("skipped"), report.skipped ? report.skipped->size() : 0},
        {QStringLiteral("requeued"), result->requeued},
        {QStringLiteral("warnings"), report.warnings ? report.warnings->size() : 0},
    };
    if (report.reverted)
        data.insert(QStringLiteral("reverted"), *report.reverted);
    if (report.restoredFiles)
        data.insert(QStringLiteral("restoredFiles"), *report.restoredFiles);
    if (report.untrashed)
        data.insert(QStringLiteral("untrashed"), *report.untrashed);
    if (const auto reasons = skipReasonSummary(report.skipped))
        data.insert(QStringLiteral("skipReasons"), *reasons);
    m_log.record(DiagnosticsCategory::undo, QStringLiteral("success"), data, m_clock());
}
