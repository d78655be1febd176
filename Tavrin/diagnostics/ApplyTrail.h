#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// What the file system shows of past applies: the newest database backup and
// the archived applied Change Lists. Keeps dates and counts, never paths.
struct ApplyTrail {
    std::optional<QDateTime> newestBackup;
    std::optional<QDateTime> newestAppliedJournal;
    std::optional<qint64> newestAppliedEntries;
    qint64 appliedJournalsLast30Days = 0;

    static constexpr qint64 maxCountedBytes = 33554432;

    bool operator==(const ApplyTrail &) const = default;

    // Never fails: folders that cannot be read leave their fields empty.
    [[nodiscard]] static ApplyTrail scan(const QString &dataFolder, const QString &backupsFolder, const QDateTime &now);
    // Backup folders are named "yyyy-MM-dd'T'HH-mm-ss" in local time; others
    // count by their modification time.
    [[nodiscard]] static std::optional<QDateTime> newestBackupDate(const QString &folder);
    // Lines of a file (a last line without a newline counts); nothing above 32 MiB.
    [[nodiscard]] static std::optional<qint64> entryCount(const QString &filePath);
};

// The later modification time of the database and its write-ahead log.
[[nodiscard]] std::optional<QDateTime> databaseModifiedAt(const QString &path);
