#pragma once

#include <QDateTime>
#include <QString>

#include <expected>

struct sqlite3;

namespace quarnel {

// Copies a library into <data folder>/backups/<yyyy-MM-dd'T'HH-mm-ss>/ (local
// time) byte for byte, encrypted or not, with its -wal file when that holds
// changes not yet folded in: the caller's write transaction keeps both as they
// are meanwhile, so the pair is consistent. Each copy is checked by its bytes,
// a digest of what was read against a digest of the file read back from the
// disk once synced; the integrity check of the library itself is the caller's.
// Then the copy is opened as the library is (its -wal folded in by SQLite) and
// must hold the same change counter. Failures are "backup_failed" or
// "backup_failed:insufficient_space".
//
// A restore must never find a copy cut short under a backup's name, so the
// copy is made in a hidden folder ".<stamp>.partial-<pid>" that only gets its
// name, by a rename that never replaces a backup, once it is whole, verified
// and synced. A later run removes such folders of killed runs, never one a
// live bridge is still writing, and a run that made backups/ and leaves it
// empty removes it again.
class BackupWriter
{
public:
    // copy() then confirm(); returns the backup folder.
    [[nodiscard]] static std::expected<QString, QString> write(sqlite3 *source, const QString &dbPath,
                                                               const QString &dataFolder, const QDateTime &now);
    // The copy checked by its bytes, in its hidden folder (returned). It reads
    // the files alone, never the caller's connection, so it can run beside
    // other reads of that.
    [[nodiscard]] static std::expected<QString, QString> copy(const QString &dbPath, const QString &dataFolder,
                                                              const QDateTime &now);
    // The copy in copy()'s `folder` opened as the library is: it holds the
    // change counter of `source`. Then it is named; returns the backup folder.
    // The folder goes on failure.
    [[nodiscard]] static std::expected<QString, QString> confirm(sqlite3 *source, const QString &dbPath,
                                                                 const QString &folder);
    // Removes a copy copy() made that is not used.
    static void discard(const QString &folder);
};

} // namespace quarnel
