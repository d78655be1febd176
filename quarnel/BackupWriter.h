#pragma once

#include <QDateTime>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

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

// The backup of a write run, copied while its session opens: copier() is the
// session's besideCheck (the copy and the integrity check only read the
// library, under the session's lock, and the check takes one core), and
// confirm() follows once the session holds the library. A copy that is never
// confirmed (the session did not open) is discarded when this goes.
class SessionBackup
{
public:
    SessionBackup(QString dbPath, QString dataFolder);
    ~SessionBackup();
    SessionBackup(const SessionBackup &) = delete;
    SessionBackup &operator=(const SessionBackup &) = delete;

    [[nodiscard]] std::function<void()> copier();
    // BackupWriter::confirm() of the copy against the session's connection:
    // the backup folder; "backup_failed" when no copy was made.
    [[nodiscard]] std::expected<QString, QString> confirm(sqlite3 *source);

private:
    QString m_dbPath;
    QString m_dataFolder;
    std::optional<std::expected<QString, QString>> m_copied;
};

} // namespace quarnel
