#include "UndoResultPresentation.h"

#include <QStringList>

UndoResultPresentation::UndoResultPresentation(const UndoOutcome &outcome)
{
    const UndoReport &report = outcome.report;
    QStringList lines{QStringLiteral("Reverted changes: ") + QString::number(report.reverted.value_or(0))};
    auto countLine = [&](const char *label, const std::optional<qint64> &value) {
        if (value && *value >= 1)
            lines.append(QString::fromUtf8(label) + QString::number(*value));
    };
    countLine("Restored rekordbox entries: ", report.restoredRows);
    countLine("Files restored from backup copies: ", report.restoredFiles);
    countLine("Recovered from Trash: ", report.untrashed);
    if (report.skipped && !report.skipped->isEmpty())
        lines.append(QStringLiteral("Skipped (conflict or missing): ") + QString::number(report.skipped->size()));
    lines.append(QStringLiteral("Back in the Change List: ") + QString::number(outcome.requeued));
    if (report.backupPath && !report.backupPath->isEmpty())
        lines.append(QStringLiteral("Backup before the undo: ") + *report.backupPath);
    if (report.warnings && !report.warnings->isEmpty()) {
        lines.append(QString());
        for (const QString &warning : *report.warnings)
            lines.append(QStringLiteral("\u26A0\uFE0E ") + warning);
    }
    text = lines.join(u'\n');
}
