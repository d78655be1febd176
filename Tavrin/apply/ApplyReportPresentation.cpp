/*
 * Turns an apply's report, file counts and skipped rows into the texts of the report sheet.
 * toVariantMap() calls the other methods and gathers their results into one map for the view.
 * Nothing is cached, so each call works from the current fields. Title and subtitle both rest on
 * isDryRun and wroteWork(), which keeps them in agreement.
 */
#include "ApplyReportPresentation.h"

#include "review/ReviewCopy.h"

#include <QSet>
#include <QVariantList>

bool ApplyReportPresentation::wroteWork() const
{
    // A run with applied 0 can still have done work: if 2 files were trashed, the sum below is 2
    // and the title reads "Apply Complete". An absent count is taken as 0.
    if (report.applied.value_or(0) != 0)
        return true;
    return files && (files->removed + files->trashed + files->tagsWritten + files->artworkWritten) != 0;
}

QString ApplyReportPresentation::title() const
{
    if (isDryRun)
        return QStringLiteral("Dry Run Report");
    return wroteWork() ? QStringLiteral("Apply Complete") : QStringLiteral("Nothing Applied");
}

QString ApplyReportPresentation::subtitle() const
{
    if (isDryRun)
        return QStringLiteral("Dry run: nothing written.");
    if (wroteWork())
        return QStringLiteral("The changes were written to the rekordbox database.");
    // Counted from report.skipped, not from skippedRows, which feeds the detail rows and the list.
    // An absent list counts as no skips.
    const qsizetype skipped = report.skipped ? report.skipped->size() : 0;
    if (skipped == 0)
        return QStringLiteral("No changes were written. They stay in your Change List.");
    if (skipped == 1)
        return QStringLiteral("No changes were written. 1 change was skipped, see below.");
    return QStringLiteral("No changes were written. ") + QString::number(skipped)
           + QStringLiteral(" changes were skipped, see below.");
}

QList<ApplyReportPresentation::DetailRow> ApplyReportPresentation::detailRows() const
{
    // These two rows appear even at zero, while the file counts below get a row only from 1
    // upwards.
    QList<DetailRow> rows{
        {QStringLiteral("Applied"), QString::number(report.applied.value_or(0)), {}},
        {QStringLiteral("Skipped"), QString::number(skippedRows.size()), {}},
    };
    if (files) {
        const std::pair<const char *, qint64> counts[] = {
            {"Removed from rekordbox", files->removed},
            {"Moved to Trash", files->trashed},
            {"Files with new tags", files->tagsWritten},
            {"New artwork", files->artworkWritten},
        };
        for (const auto &[label, count] : counts)
            if (count >= 1)
                rows.append({QString::fromUtf8(label), QString::number(count), {}});
    }
    // Tested for presence, not for value, so a counter of 0 still gets its row.
    if (report.localUsnAfter)
        rows.append({QStringLiteral("Change counter (USN)"), QString::number(*report.localUsnAfter),
                     QStringLiteral("Database version counter (diagnostics).")});
    return rows;
}

QStringList ApplyReportPresentation::notes() const
{
    // File warnings go first and the report's own follow; the duplicate filter below keeps that
    // order.
    QStringList all = files ? files->warnings : QStringList();
    all += report.warnings.value_or(QStringList());
    all = ReviewCopy::warningsExcludingTagDeletes(all, report.tagDeletes.value_or(QList<TagDeleteItem>()));
    // The set answers whether a sentence was seen, the list keeps the order of first appearance:
    // A, B, A becomes A, B. Only identical texts count as duplicates.
    QStringList unique;
    QSet<QString> seen;
    for (const QString &note : std::as_const(all))
        if (!seen.contains(note)) {
            seen.insert(note);
            unique.append(note);
        }
    return unique;
}

QList<ApplyReportPresentation::TagDeleteLine> ApplyReportPresentation::tagDeleteLines() const
{
    QList<TagDeleteLine> lines;
    // value_or() returns a temporary list, which the range-for keeps alive until the loop ends.
    for (const TagDeleteItem &item : report.tagDeletes.value_or(QList<TagDeleteItem>()))
        lines.append({item.id, item.name.isEmpty() ? QStringLiteral("(unnamed)") : item.name,
                      ReviewCopy::tagDeletionImpact(item, isDryRun),
                      ReviewCopy::intelligentPlaylistNote(item).value_or(QString())});
    return lines;
}

QVariantMap ApplyReportPresentation::toVariantMap() const
{
    QVariantList rows;
    for (const DetailRow &row : detailRows())
        rows.append(QVariantMap{{"label", row.label}, {"value", row.value}, {"help", row.help}});
    QVariantList tags;
    for (const TagDeleteLine &line : tagDeleteLines())
        tags.append(QVariantMap{
            {"id", line.id}, {"name", line.name}, {"detail", line.detail}, {"playlistNote", line.playlistNote}});
    QVariantList skipped;
    for (const ApplyReportSkippedRow &row : skippedRows)
        skipped.append(QVariantMap{{"id", row.id}, {"text", row.text}, {"reason", row.reason}});
    // The view finds these values by key, so a key renamed here must be renamed there too. An
    // absent backup path becomes an empty string, which makes the two cases look alike to the
    // view.
    return QVariantMap{
        {"id", id.toString(QUuid::WithoutBraces)},
        {"isDryRun", isDryRun},
        {"title", title()},
        {"subtitle", subtitle()},
        {"detailRows", rows},
        {"backupPath", report.backupPath.value_or(QString())},
        {"tagDeletes", tags},
        {"notes", notes()},
        {"skippedRows", skipped},
    };
}
