#pragma once

#include "DecodeError.h"
#include "FileWriteItem.h"
#include "SkippedEntry.h"
#include "TagDeleteItem.h"
#include "TrashPlanItem.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The bridge's report of `apply`, also of a dry run. Only `ok` is required; one
// unreadable element of any list fails the whole report.
struct ApplyReport {
    bool ok = false;
    std::optional<bool> dryRun;
    std::optional<qint64> applied; // entries written
    std::optional<QList<SkippedEntry>> skipped;
    std::optional<QString> backupPath;   // the database backup made first
    std::optional<qint64> localUsnAfter; // rekordbox's change counter after the run
    std::optional<QString> error;        // when not ok: a code such as "backup_failed:insufficient_space", or a message
    std::optional<QStringList> appliedIDs; // ids of the entries written, as the bridge spells them
    std::optional<QList<TrashPlanItem>> trashPlan;
    std::optional<QList<FileWriteItem>> fileWrites;
    std::optional<QStringList> warnings;
    std::optional<QStringList> warningCodes; // the code of each warning, same order; newer bridges only
    std::optional<QString> undoPlan;         // the undo plan the bridge wrote
    std::optional<qint64> affectedTracks;
    std::optional<QList<TagDeleteItem>> tagDeletes;
    std::optional<QMap<QString, QString>> idRemap; // tag id the Change List gave -> id rekordbox assigned

    [[nodiscard]] static Decoded<ApplyReport> fromJson(const QJsonObject &json);
    // The bridge's standard output: exactly one JSON object.
    [[nodiscard]] static Decoded<ApplyReport> fromJson(const QByteArray &bytes);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const ApplyReport &) const = default;
};

[[nodiscard]] size_t qHash(const ApplyReport &value, size_t seed = 0) noexcept;
