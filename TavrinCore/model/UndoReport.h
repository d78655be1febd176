#pragma once

#include "DecodeError.h"
#include "SkippedEntry.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The bridge's report of `undo`. Only `ok` is required; one unreadable element
// of any list fails the whole report.
struct UndoReport {
    bool ok = false;
    std::optional<qint64> reverted; // entries reverted in the database
    std::optional<qint64> restoredRows;
    std::optional<qint64> restoredFiles; // audio files restored from their copies
    std::optional<qint64> untrashed;     // files moved back out of the Trash
    std::optional<QList<SkippedEntry>> skipped;
    std::optional<QStringList> warnings;
    std::optional<qint64> localUsnAfter;
    std::optional<QString> error;
    std::optional<QString> backupPath; // the library's backup made before the undo

    [[nodiscard]] static Decoded<UndoReport> fromJson(const QJsonObject &json);
    // The bridge's standard output: exactly one JSON object.
    [[nodiscard]] static Decoded<UndoReport> fromJson(const QByteArray &bytes);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const UndoReport &) const = default;
};

[[nodiscard]] size_t qHash(const UndoReport &value, size_t seed = 0) noexcept;
