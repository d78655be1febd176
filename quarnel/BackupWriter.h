#pragma once

#include <QDateTime>
#include <QString>

#include <expected>

struct sqlite3;

namespace quarnel {

// Copies a library into <data folder>/backups/<yyyy-MM-dd'T'HH-mm-ss>/ (local
// time) through SQLite's backup, so the copy holds what the -wal file holds
// too, then checks the copy. An encrypted library is copied byte for byte and
// checked by opening the copy. Failures are "backup_failed" or
// "backup_failed:insufficient_space".
class BackupWriter
{
public:
    // Returns the backup folder.
    [[nodiscard]] static std::expected<QString, QString> write(sqlite3 *source, const QString &dbPath,
                                                               const QString &dataFolder, const QDateTime &now);
};

} // namespace quarnel
