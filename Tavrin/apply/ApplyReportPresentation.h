#pragma once

#include "model/ApplyFileSummary.h"
#include "model/ApplyReport.h"
#include "model/TagDeleteItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>
#include <optional>

// One entry an apply skipped, as the report lists it.
struct ApplyReportSkippedRow {
    QString id;
    QString text;
    QString reason;

    bool operator==(const ApplyReportSkippedRow &) const = default;
};

// What the apply report sheet shows, and the rules that turn it into texts.
// Pure; evaluated on every render.
struct ApplyReportPresentation {
    QUuid id; // fresh per report: each new report opens a new sheet
    bool isDryRun = false;
    ApplyReport report;
    std::optional<ApplyFileSummary> files; // absent for a dry run
    QList<ApplyReportSkippedRow> skippedRows;

    // One label and value of the details.
    struct DetailRow {
        QString label;
        QString value;
        QString help; // tooltip; empty for none
        bool operator==(const DetailRow &) const = default;
    };
    // One deleted My Tag.
    struct TagDeleteLine {
        QString id;
        QString name;
        QString detail;
        QString playlistNote; // empty for none
        bool operator==(const TagDeleteLine &) const = default;
    };

    // The run wrote something to the database or to files.
    [[nodiscard]] bool wroteWork() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    // Applied, Skipped, the file rows, the change counter; the backup row is backupPath().
    [[nodiscard]] QList<DetailRow> detailRows() const;
    [[nodiscard]] std::optional<QString> backupPath() const { return report.backupPath; }
    [[nodiscard]] QStringList notes() const;
    [[nodiscard]] QList<TagDeleteLine> tagDeleteLines() const;
    // Whether the sheet offers "Undo Last Apply…", given the model's undo info.
    [[nodiscard]] bool offersUndo(bool hasLastApplyUndoInfo) const { return !isDryRun && hasLastApplyUndoInfo; }

    // Everything above for the sheet's view, as named values.
    [[nodiscard]] QVariantMap toVariantMap() const;

    bool operator==(const ApplyReportPresentation &) const = default;
};
