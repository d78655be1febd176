#include "LibraryDatabase.h"

#include "CipherVfs.h"
#include "SqlCipher.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QStringList>

#include <utility>

namespace quarnel {

namespace {

// The tables a snapshot reads; without them the file is no rekordbox library.
constexpr const char *kRequiredTables[] = {
    "djmdContent", "djmdArtist", "djmdAlbum",    "djmdGenre",        "djmdLabel", "djmdKey",
    "djmdColor",   "djmdCue",    "djmdPlaylist", "djmdSongPlaylist", "djmdMyTag", "djmdSongMyTag",
};

OpenError failure(OpenError::Kind kind, QString text)
{
    return OpenError{kind, std::move(text)};
}

// A writer killed mid-transaction leaves a hot rollback journal, and a read-only
// connection may not roll it back: every read would fail until rekordbox opens
// the library again. One read on a read-write connection rolls it back, which
// SQLite does only when no live writer holds the database.
void rollBackHotJournal(const QByteArray &name)
{
    const QFileInfo journal(QFile::decodeName(name) + QStringLiteral("-journal"));
    if (!journal.exists() || journal.size() == 0)
        return;
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(name.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(raw, 5000);
        sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(raw);
}

} // namespace

std::expected<LibraryDatabase, OpenError> LibraryDatabase::openReadOnly(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return std::unexpected(
            failure(OpenError::Kind::missing, QStringLiteral("No rekordbox database was found at \"%1\".").arg(path)));
    if (!info.isFile())
        return std::unexpected(
            failure(OpenError::Kind::notReadable, QStringLiteral("\"%1\" is not a database file.").arg(path)));

    sqlite3 *raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // rekordbox's own libraries are encrypted; they are read through our file layer.
    const bool encrypted = SqlCipher::probe(path) == SqlCipher::FileKind::encrypted;
    if (encrypted) {
        if (SqlCipher::hasPendingLog(path))
            return std::unexpected(failure(OpenError::Kind::pendingLog, SqlCipher::pendingLogText(path)));
        if (!CipherVfs::unlocks(path))
            return std::unexpected(failure(OpenError::Kind::encrypted, SqlCipher::unlockText(path)));
    } else {
        rollBackHotJournal(name);
    }
    const int rc = sqlite3_open_v2(name.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                   encrypted ? CipherVfs::name() : nullptr);
    LibraryDatabase db(raw, encrypted ? path : QString());
    if (rc != SQLITE_OK)
        return std::unexpected(
            failure(OpenError::Kind::notReadable,
                    QStringLiteral("The database \"%1\" could not be opened: %2.").arg(path, db.lastError())));
    sqlite3_busy_timeout(raw, 5000);
    // Mapped pages spare a copy of every page read; a large library is read whole.
    sqlite3_exec(raw, "PRAGMA query_only = 1; PRAGMA mmap_size = 1073741824; PRAGMA cache_size = -32768", nullptr,
                 nullptr, nullptr);

    QStringList tables;
    {
        Statement st(raw, "SELECT name FROM sqlite_master WHERE type = 'table'");
        int step = st.ok() ? st.step() : sqlite3_errcode(raw);
        while (step == SQLITE_ROW) {
            tables << st.text(0);
            step = st.step();
        }
        const int primary = step & 0xff;
        if (encrypted && !CipherVfs::damage(path).isEmpty())
            return std::unexpected(failure(OpenError::Kind::damaged, CipherVfs::damage(path)));
        if (primary == SQLITE_NOTADB)
            return std::unexpected(failure(
                OpenError::Kind::encrypted,
                QStringLiteral("The database \"%1\" is encrypted or is not an SQLite database, so it cannot be read. "
                               "Use a decrypted copy of the rekordbox library.")
                    .arg(path)));
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return std::unexpected(
                failure(OpenError::Kind::busy, QStringLiteral("The database \"%1\" is locked by another program. "
                                                              "Try again in a moment.")
                                                   .arg(path)));
        if (step != SQLITE_DONE)
            return std::unexpected(
                failure(OpenError::Kind::notReadable,
                        QStringLiteral("The database \"%1\" could not be read: %2.").arg(path, db.lastError())));
    }
    QStringList missing;
    for (const char *table : kRequiredTables) {
        if (!tables.contains(QLatin1String(table)))
            missing << QString::fromLatin1(table);
    }
    if (!missing.isEmpty())
        return std::unexpected(
            failure(OpenError::Kind::notRekordbox, QStringLiteral("The database \"%1\" is not a rekordbox library: "
                                                                  "it has no %2 table%3.")
                                                       .arg(path, missing.join(QStringLiteral(", ")),
                                                            missing.size() > 1 ? QStringLiteral("s") : QString())));
    return db;
}

LibraryDatabase::LibraryDatabase(LibraryDatabase &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_encryptedPath(std::move(other.m_encryptedPath))
{}

LibraryDatabase &LibraryDatabase::operator=(LibraryDatabase &&other) noexcept
{
    if (this != &other) {
        sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
        m_encryptedPath = std::move(other.m_encryptedPath);
    }
    return *this;
}

LibraryDatabase::~LibraryDatabase()
{
    sqlite3_close_v2(m_db);
}

QString LibraryDatabase::lastError() const
{
    if (!m_encryptedPath.isEmpty()) {
        if (QString damage = CipherVfs::damage(m_encryptedPath); !damage.isEmpty())
            return damage;
    }
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
}

std::optional<qint64> LibraryDatabase::integer(const char *sql) const
{
    Statement st(m_db, sql);
    if (!st.ok() || st.step() != SQLITE_ROW || st.isNull(0))
        return std::nullopt;
    return st.int64(0);
}

QString LibraryDatabase::dbVersion() const
{
    Statement st(m_db, "SELECT DBVersion FROM djmdProperty WHERE DBVersion IS NOT NULL ORDER BY rowid LIMIT 1");
    if (!st.ok() || st.step() != SQLITE_ROW)
        return {};
    return st.text(0);
}

qint64 LibraryDatabase::localUsn() const
{
    if (auto usn = integer("SELECT int_1 FROM agentRegistry WHERE registry_id = 'localUpdateCount'"))
        return *usn;
    return integer("SELECT max(rb_local_usn) FROM djmdContent").value_or(0);
}

qint64 LibraryDatabase::trackCount() const
{
    return integer("SELECT count(*) FROM djmdContent WHERE coalesce(rb_local_deleted, 0) = 0").value_or(0);
}

Statement::Statement(sqlite3 *db, const char *sql)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_st);
        m_st = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_st);
}

int Statement::step()
{
    return sqlite3_step(m_st);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_st, column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_st, column);
}

QString Statement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_st, column));
    if (!data)
        return {};
    const int size = sqlite3_column_bytes(m_st, column);
    if (size == 0)
        return QString(QLatin1String(""));
    return QString::fromUtf8(data, size);
}

std::optional<QString> Statement::optionalText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<qint64> Statement::optionalInt(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return int64(column);
}

} // namespace quarnel
