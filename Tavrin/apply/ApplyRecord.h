#pragma once

#include "ApplyResult.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>

// Where a real apply came from, taken at its start.
struct ApplyContext {
    std::optional<QString> source; // "mac" or "device"; absent when no real start was recorded
    qint64 submitted = 0;
    bool fileTagsRequested = false;

    bool operator==(const ApplyContext &) const = default;
};

// The summary of one real apply in the last-apply record: counts under short
// codes, no sentences. Keys are the field names; optional fields are left out.
struct ApplyRecord {
    QDateTime date; // UTC, whole seconds
    QString result; // "success", "failed" or "rejected"
    std::optional<QString> failureKind;
    std::optional<QString> source;
    std::optional<qint64> submitted;
    qint64 applied = 0;
    qint64 skipped = 0;
    QMap<QString, qint64> skipReasons;
    std::optional<bool> fileTagsRequested;
    qint64 fileTagsWritten = 0;
    QMap<QString, qint64> warningKinds;
    qint64 trashed = 0;
    qint64 removed = 0;
    qint64 artworkWritten = 0;
    bool backup = false;
    bool undoAvailable = false;
    std::optional<qint64> durationMs;

    // `durationMs` is absent for a run another session started.
    [[nodiscard]] static ApplyRecord success(const ApplyOutcome &outcome, const ApplyContext &context,
                                             std::optional<qint64> durationMs, const QDateTime &date);
    [[nodiscard]] static ApplyRecord failure(const ApplyFailure &failure, const ApplyContext &context,
                                             std::optional<qint64> durationMs, const QDateTime &date);

    // skipReasons under their display labels, counts of one label added up.
    [[nodiscard]] QMap<QString, qint64> readableSkipReasons() const;
    [[nodiscard]] QMap<QString, qint64> skipCountsByLabel() const { return readableSkipReasons(); }

    [[nodiscard]] static std::optional<ApplyRecord> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const ApplyRecord &) const = default;
};
