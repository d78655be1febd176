#include "BackupWriter.h"

#include "LibraryDatabase.h"
#include "SqlCipher.h"
#include "WriteSession.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>

namespace quarnel {

namespace {

const QString kFailed = QStringLiteral("backup_failed");
const QString kNoSpace = QStringLiteral("backup_failed:insufficient_space");
// How long the copy waits for a lock that another program holds on the library.
constexpr qint64 kLockWaitMs = 30000;

qint64 count(sqlite3 *db, const char *sql)
{
    Statement st(db, sql);
    return st.ok() && st.step() == SQLITE_ROW ? st.int64(0) : -1;
}

// An encrypted library is copied byte for byte, so the backup stays encrypted
// and opens as the library does; it is checked by opening it.
std::expected<void, QString> copyEncrypted(const QString &dbPath, const QString &target)
{
    QFile in(dbPath);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::unexpected(kFailed);
    QByteArray chunk;
    while (!(chunk = in.read(4 << 20)).isEmpty()) {
        if (WriteSession::cancelled())
            return std::unexpected(kFailed);
        if (out.write(chunk) != chunk.size())
            return std::unexpected(out.error() == QFileDevice::ResourceError ? kNoSpace : kFailed);
    }
    if (in.error() != QFileDevice::NoError || !out.flush() || ::fsync(out.handle()) != 0)
        return std::unexpected(kFailed);
    return {};
}

} // namespace

std::expected<QString, QString> BackupWriter::write(sqlite3 *source, const QString &dbPath, const QString &dataFolder,
                                                    const QDateTime &now)
{
    const QString root = dataFolder + QStringLiteral("/backups");
    if (!QDir().mkpath(root))
        return std::unexpected(kFailed);
    const qint64 needed = QFileInfo(dbPath).size() + QFileInfo(dbPath + QStringLiteral("-wal")).size();
    const QStorageInfo storage(root);
    // Room for the copy and a margin for the rest of the system.
    if (storage.isValid() && storage.bytesAvailable() < needed + 16 * 1024 * 1024)
        return std::unexpected(kNoSpace);

    const QString stamp = now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss"));
    QString folder = root + u'/' + stamp;
    // Two applies in one second keep both backups.
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = root + u'/' + stamp + QStringLiteral("-%1").arg(n);
    if (!QDir().mkpath(folder))
        return std::unexpected(kFailed);
    const QString target = folder + u'/' + QFileInfo(dbPath).fileName();

    if (SqlCipher::probe(dbPath) == SqlCipher::FileKind::encrypted) {
        const auto drop = [&](const QString &error) {
            QDir(folder).removeRecursively();
            return std::unexpected(error);
        };
        if (auto copied = copyEncrypted(dbPath, target); !copied)
            return drop(copied.error());
        auto opened = LibraryDatabase::openReadOnly(target);
        if (!opened)
            return drop(kFailed);
        Statement check(opened->handle(), "PRAGMA integrity_check(1)");
        if (!check.ok() || check.step() != SQLITE_ROW || check.text(0) != QLatin1String("ok"))
            return drop(kFailed);
        const char *countSql = "SELECT count(*) FROM djmdContent";
        if (count(opened->handle(), countSql) != count(source, countSql)
            || WriteSession::localUsn(opened->handle()) != WriteSession::localUsn(source))
            return drop(kFailed);
        return folder;
    }

    sqlite3 *copy = nullptr;
    const auto discard = [&](const QString &error) {
        sqlite3_close_v2(copy);
        QDir(folder).removeRecursively();
        return std::unexpected(error);
    };
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &copy,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return discard(kFailed);
    // The writer's own connection cannot be copied from while it holds the
    // write lock; a reader sees the same rows, as nobody else can write now.
    auto reader = LibraryDatabase::openReadOnly(dbPath);
    if (!reader)
        return discard(kFailed);
    sqlite3_backup *backup = sqlite3_backup_init(copy, "main", reader->handle(), "main");
    if (!backup)
        return discard(kFailed);
    // A lock held by another program is waited for a while, never forever:
    // an apply has no time-out of its own.
    QElapsedTimer waited;
    int rc;
    do {
        rc = sqlite3_backup_step(backup, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (!waited.isValid())
                waited.start();
            else if (waited.hasExpired(kLockWaitMs))
                break;
            sqlite3_sleep(50);
        }
    } while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !WriteSession::cancelled());
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return discard((rc & 0xff) == SQLITE_FULL ? kNoSpace : kFailed);
    // The copy must be sound and hold what the library holds.
    {
        Statement check(copy, "PRAGMA integrity_check(1)");
        if (!check.ok() || check.step() != SQLITE_ROW || check.text(0) != QLatin1String("ok"))
            return discard(kFailed);
    }
    const char *countSql = "SELECT count(*) FROM djmdContent";
    if (count(copy, countSql) != count(source, countSql)
        || WriteSession::localUsn(copy) != WriteSession::localUsn(source))
        return discard(kFailed);
    if (sqlite3_close(copy) != SQLITE_OK)
        return discard(kFailed);
    return folder;
}

} // namespace quarnel
