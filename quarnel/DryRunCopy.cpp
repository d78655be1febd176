#include "DryRunCopy.h"

#include "LibraryDatabase.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QList>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace quarnel {

namespace {

// What can only have failed on the copy's side: the library is only read, so
// running out of memory or of room in the temporary folder must not be
// reported as a damaged library (an encrypted page that fails its check is a
// plain I/O error).
bool copySideError(int rc, bool inMemory)
{
    if (rc == SQLITE_IOERR_NOMEM || (rc & 0xff) == SQLITE_NOMEM)
        return true;
    if (inMemory)
        return false;
    return rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_FSYNC || rc == SQLITE_IOERR_TRUNCATE
           || (rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_CANTOPEN;
}

// The folder SQLite puts its temporary database in, found as SQLite finds
// it; empty when it finds none.
QString sqliteTempFolder()
{
    const QByteArray fromEnv[] = {qgetenv("SQLITE_TMPDIR"), qgetenv("TMPDIR")};
    QList<QByteArray> candidates;
    if (sqlite3_temp_directory)
        candidates << QByteArray(sqlite3_temp_directory);
    for (const QByteArray &dir : fromEnv) {
        if (!dir.isNull())
            candidates << dir;
    }
    candidates << "/var/tmp"
               << "/usr/tmp"
               << "/tmp"
               << ".";
    for (const QByteArray &dir : candidates) {
        struct stat info;
        if (::stat(dir.constData(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(dir.constData(), W_OK | X_OK) == 0)
            return QDir(QFile::decodeName(dir)).absolutePath();
    }
    return {};
}

} // namespace

std::expected<DryRunCopy, QString> DryRunCopy::of(const LibraryDatabase &source)
{
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(source.encrypted() ? ":memory:" : "", &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DryRunCopy copy(raw);
    const auto refusal = [&source](int rc) {
        const QString temp = source.encrypted() ? QString() : sqliteTempFolder();
        const QString where = source.encrypted() ? QStringLiteral("in memory")
                              : temp.isEmpty()
                                  ? QStringLiteral("in a temporary folder (none that SQLite uses can be written)")
                                  : QStringLiteral("in the temporary folder \"%1\"").arg(temp);
        return QStringLiteral("The dry run could not make its copy of the library %1: %2.")
            .arg(where, QString::fromUtf8(sqlite3_errstr(rc)));
    };
    if (opened != SQLITE_OK)
        return std::unexpected(refusal(opened));
    sqlite3_exec(source.handle(), "PRAGMA mmap_size = 0; PRAGMA cache_size = -2048", nullptr, nullptr, nullptr);
    // The apply's session keeps no more; pages beyond it go to the unlinked file.
    sqlite3_exec(raw, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
    sqlite3_backup *backup = sqlite3_backup_init(raw, "main", source.handle(), "main");
    const int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return copy;
    if ((rc & 0xff) == SQLITE_BUSY)
        return std::unexpected(QStringLiteral("db_busy"));
    if (copySideError(rc, source.encrypted()))
        return std::unexpected(refusal(rc));
    return std::unexpected(LibraryDatabase::readError(source.handle(), "its pages"));
}

DryRunCopy::DryRunCopy(DryRunCopy &&other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

DryRunCopy::~DryRunCopy()
{
    sqlite3_close_v2(m_db);
}

} // namespace quarnel
