#include "LibraryDatabase.h"

#include "CipherVfs.h"
#include "KeptFiles.h"
#include "LibraryFile.h"
#include "RealPath.h"
#include "SideFiles.h"
#include "SqlCipher.h"
#include "SystemError.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::unexpected<OpenError> refused(OpenError::Kind kind, QString text)
{
    return std::unexpected(failure(kind, std::move(text)));
}

// Byte counts as the user reads them: "1,024".
QString bytes(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

std::unexpected<OpenError> notRekordbox(const QString &path, const QString &why)
{
    return refused(OpenError::Kind::notRekordbox,
                   QStringLiteral("The file \"%1\" is not a rekordbox library: %2. Choose the rekordbox library "
                                  "(master.db) in Settings.")
                       .arg(path, why));
}

QString damagedText(const QString &path, const QString &sqliteMessage, const QString &reading)
{
    return QStringLiteral("The rekordbox library \"%1\" is damaged: SQLite reports \"%2\" when reading %3. Restore it "
                          "from a backup.")
        .arg(path, sqliteMessage, reading);
}

std::unexpected<OpenError> cutMidPage(const QString &path, qint64 size, int pageSize)
{
    return refused(OpenError::Kind::cut,
                   QStringLiteral("The rekordbox library \"%1\" is cut short: its %2 bytes are not a whole number of "
                                  "its %3-byte pages, so its end is missing. Restore it from a backup.")
                       .arg(path, bytes(size), bytes(pageSize)));
}

std::unexpected<OpenError> shorterThanAPage(const QString &path, qint64 size, int pageSize)
{
    return refused(OpenError::Kind::cut,
                   QStringLiteral("The file \"%1\" is cut short: at %2 bytes it is smaller than one %3-byte page of "
                                  "a rekordbox library. Restore the library from a backup, or choose the rekordbox "
                                  "library (master.db) in Settings if this is another file.")
                       .arg(path, bytes(size), bytes(pageSize)));
}

std::unexpected<OpenError> fewerPages(const QString &path, qint64 counted, qint64 held)
{
    return refused(OpenError::Kind::cut,
                   QStringLiteral("The rekordbox library \"%1\" is incomplete: its header counts %2 pages, but the "
                                  "file holds only %3, so its end is missing. Restore it from a backup.")
                       .arg(path, bytes(counted), bytes(held)));
}

// What the header of a plain SQLite file says of its pages.
struct PlainHeader {
    int pageSize = 0;     // 0 when the header gives no valid size
    qint64 pageCount = 0; // 0 when it counts none
};

PlainHeader plainHeader(const QString &path)
{
    QByteArray h(100, Qt::Uninitialized);
    const KeptFiles::Descriptor file(path);
    h.truncate(file.fd() < 0 ? 0 : std::max<ssize_t>(::pread(file.fd(), h.data(), size_t(h.size()), 0), 0));
    const auto *b = reinterpret_cast<const std::uint8_t *>(h.constData());
    PlainHeader header;
    if (h.size() >= 18) {
        const int size = b[16] << 8 | b[17];
        header.pageSize = size == 1 ? 65536 : size;
        if (header.pageSize < 512 || (header.pageSize & (header.pageSize - 1)) != 0)
            header.pageSize = 0;
    }
    // The count holds only when the header's two change counters agree.
    if (h.size() == 100 && std::memcmp(b + 24, b + 92, 4) == 0)
        header.pageCount = qint64(b[28]) << 24 | b[29] << 16 | b[30] << 8 | b[31];
    return header;
}

// The layout a plain file must have before SQLite reads it: whole pages, no
// fewer than its header counts (unless a -wal file beside the real file
// `real` holds the rest). Judged once a hot journal was rolled back.
std::optional<std::unexpected<OpenError>> plainLayoutProblem(const QString &path, const QString &real)
{
    const qint64 size = QFileInfo(real).size();
    const PlainHeader header = plainHeader(path);
    if (header.pageSize == 0)
        return std::nullopt; // SQLite says what is wrong with the header
    if (size < header.pageSize)
        return shorterThanAPage(path, size, header.pageSize);
    if (size % header.pageSize != 0)
        return cutMidPage(path, size, header.pageSize);
    const QFileInfo wal(real + QStringLiteral("-wal"));
    if (header.pageCount > size / header.pageSize && !(wal.exists() && wal.size() > 0))
        return fewerPages(path, header.pageCount, size / header.pageSize);
    return std::nullopt;
}

// A file that is no plain SQLite file: rekordbox's encrypted form, or not a
// library at all. Nothing when the bridge can read it through its file layer.
std::optional<std::unexpected<OpenError>> encryptedProblem(const QString &path, const QString &real, qint64 size)
{
    using SqlCipher::kPageSize;
    // A rollback save cut short first: until SQLite rolls it back the file
    // alone is not the library, and its size and header say nothing of what
    // the library holds. A -wal is read through as SQLite reads it.
    if (SideFiles::hotJournal(real))
        return refused(OpenError::Kind::hotJournal, SideFiles::hotJournalText(real));
    const CipherVfs::Unlock unlock = CipherVfs::unlock(path);
    switch (unlock.kind) {
    case CipherVfs::Unlock::Kind::otherPageSize:
        return refused(OpenError::Kind::encrypted,
                       QStringLiteral("The file \"%1\" is encrypted with %2-byte pages, not the way rekordbox 6 and 7 "
                                      "encrypt their libraries (SQLCipher 4 with %3-byte pages), so it cannot be "
                                      "read. Choose the rekordbox library (master.db) in Settings.")
                           .arg(path, bytes(unlock.pageSize), bytes(kPageSize)));
    case CipherVfs::Unlock::Kind::firstPageDamaged:
        return refused(OpenError::Kind::damaged, SqlCipher::damageText(path, 1));
    case CipherVfs::Unlock::Kind::locked:
        if (size < kPageSize)
            return shorterThanAPage(path, size, kPageSize);
        return refused(OpenError::Kind::encrypted, SqlCipher::unlockText(path));
    case CipherVfs::Unlock::Kind::unlocked:
        break;
    }
    if (size % kPageSize != 0)
        return cutMidPage(path, size, kPageSize);
    // Committed frames in the -wal may hold the rest.
    if (unlock.pageCount > size / kPageSize && !SideFiles::logHoldsFrames(real))
        return fewerPages(path, unlock.pageCount, size / kPageSize);
    return std::nullopt;
}

// Which library each connection opened here reads, for the sentences of
// reads that fail on it.
std::mutex g_pathsMutex;
QHash<sqlite3 *, QString> g_paths;

// A writer killed mid-transaction leaves a hot rollback journal beside the real
// file, and a read-only connection may not roll it back: every read would fail
// until rekordbox opens the library again. One read on a read-write connection
// rolls it back, which SQLite does only when no live writer holds the database.
void rollBackHotJournal(const QString &real)
{
    if (!SideFiles::hotJournal(real))
        return;
    const QByteArray name = QFile::encodeName(real);
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(name.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(raw, 5000);
        sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(raw);
}

} // namespace

namespace {

// Whether `path` now leads to a file other than the one with that device
// and inode (and to one at all).
bool leadsElsewhere(const QString &path, dev_t device, ino_t inode)
{
    struct stat now;
    return ::stat(QFile::encodeName(path).constData(), &now) == 0 && (now.st_dev != device || now.st_ino != inode);
}

} // namespace

std::expected<LibraryDatabase, OpenError> LibraryDatabase::openReadOnly(const QString &path)
{
    // A library replaced while this waited for its lock is read again by
    // name: our own commit renames the new file in and makes the old one
    // unreadable before it lets go.
    for (int attempt = 1;; ++attempt) {
        const KeptFiles::Hold hold;
        struct stat before;
        const bool known = ::stat(QFile::encodeName(path).constData(), &before) == 0;
        auto db = openOnce(path);
        if (db || !known || attempt == kAttempts || db.error().kind == OpenError::Kind::missing
            || !leadsElsewhere(path, before.st_dev, before.st_ino))
            return db;
    }
}

bool LibraryDatabase::replacedSinceOpened() const
{
    return m_inode != 0 && leadsElsewhere(m_path, dev_t(m_device), ino_t(m_inode));
}

std::expected<LibraryDatabase, OpenError> LibraryDatabase::openOnce(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return refused(OpenError::Kind::missing,
                       QStringLiteral("No rekordbox database was found at \"%1\".").arg(path));
    if (!info.isFile())
        return refused(OpenError::Kind::notReadable, QStringLiteral("\"%1\" is not a database file.").arg(path));
    // Other connections of ours may hold the library: its looks keep their
    // descriptors open as long as any is.
    const KeptFiles::Hold hold;
    const KeptFiles::Descriptor readable(path);
    if (readable.fd() < 0) {
        if (errno == EACCES)
            return refused(OpenError::Kind::notReadable,
                           QStringLiteral("The database \"%1\" cannot be read: you have no permission to read it. "
                                          "Give your user read permission on it, then try again.")
                               .arg(path));
        return refused(OpenError::Kind::notReadable,
                       QStringLiteral("The database \"%1\" could not be read: %2.").arg(path, errorWords(errno)));
    }
    const qint64 size = info.size();
    if (size == 0)
        return notRekordbox(path, QStringLiteral("it is empty"));

    sqlite3 *raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const QString real = realPath(path);
    // rekordbox's own libraries are encrypted; they are read through our file layer.
    const bool encrypted = SqlCipher::probe(path) != SqlCipher::FileKind::plain;
    if (!encrypted)
        rollBackHotJournal(real);
    if (auto problem = encrypted ? encryptedProblem(path, real, size) : plainLayoutProblem(path, real))
        return *problem;
    const int rc = sqlite3_open_v2(name.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                   encrypted ? CipherVfs::name() : nullptr);
    LibraryDatabase db(raw, path, encrypted);
    if (struct stat opened; ::fstat(readable.fd(), &opened) == 0) {
        db.m_device = quint64(opened.st_dev);
        db.m_inode = quint64(opened.st_ino);
    }
    if (rc != SQLITE_OK)
        return refused(OpenError::Kind::notReadable,
                       QStringLiteral("The database \"%1\" could not be opened: %2.").arg(path, db.lastError()));
    if (raw)
        sqlite3_busy_handler(raw, &LibraryDatabase::waitUnlessOurs, db.m_busy.get());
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
        // A hot journal SQLite found that no one could roll back: our own
        // encrypted layer never writes, and a plain file may be read-only.
        if (sqlite3_extended_errcode(raw) == SQLITE_READONLY_ROLLBACK)
            return refused(OpenError::Kind::hotJournal, SideFiles::hotJournalText(real));
        if (encrypted && !CipherVfs::damage(path).isEmpty())
            return refused(OpenError::Kind::damaged, CipherVfs::damage(path));
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            return refused(OpenError::Kind::damaged,
                           damagedText(path, QString::fromUtf8(sqlite3_errmsg(raw)), QStringLiteral("its tables")));
        if ((primary == SQLITE_BUSY || primary == SQLITE_LOCKED) && db.metOurWriter())
            return refused(OpenError::Kind::ourWriter, QStringLiteral("bridge_busy"));
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return refused(OpenError::Kind::busy, QStringLiteral("The database \"%1\" is locked by another program. "
                                                                 "Try again in a moment.")
                                                      .arg(path));
        // A -wal SQLite will not use (of another version, say) fails the
        // first read that needs it.
        if (primary == SQLITE_CANTOPEN && SideFiles::logHoldsFrames(real))
            return refused(OpenError::Kind::notReadable,
                           QStringLiteral("The rekordbox library \"%1\" could not be read with the changes waiting "
                                          "beside it in \"%2-wal\": SQLite reports \"%3\" for that file.")
                               .arg(path, real, db.lastError()));
        if (step != SQLITE_DONE)
            return refused(OpenError::Kind::notReadable,
                           QStringLiteral("The database \"%1\" could not be read: %2.").arg(path, db.lastError()));
    }
    QStringList missing;
    for (const char *table : kRequiredTables) {
        if (!tables.contains(QLatin1String(table)))
            missing << QString::fromLatin1(table);
    }
    if (missing.size() == qsizetype(std::size(kRequiredTables)))
        return notRekordbox(path, QStringLiteral("it is an SQLite database without rekordbox's tables"));
    if (missing.size() > 1)
        return notRekordbox(path, QStringLiteral("it is an SQLite database that lacks %1 of rekordbox's tables, %2 "
                                                 "among them")
                                      .arg(missing.size())
                                      .arg(missing.first()));
    if (!missing.isEmpty())
        return notRekordbox(
            path, QStringLiteral("it is an SQLite database without rekordbox's %1 table").arg(missing.first()));
    return db;
}

struct LibraryDatabase::BusyWait {
    QString real;
    std::chrono::steady_clock::time_point since, asked;
    bool ours = false;
};

int LibraryDatabase::waitUnlessOurs(void *context, int count)
{
    using namespace std::chrono_literals;
    auto *wait = static_cast<BusyWait *>(context);
    const auto now = std::chrono::steady_clock::now();
    // What an earlier wait met says nothing of this one.
    if (count == 0) {
        wait->since = now;
        wait->asked = {};
        wait->ours = false;
    }
    // Our writer holds the library only for its backup and its rename, and
    // whoever asked us asks again: "bridge_busy" at once, never a wait.
    if (now - wait->asked >= 100ms) {
        wait->asked = now;
        if (LibraryFile::writerAtWork(wait->real)) {
            wait->ours = true;
            return 0;
        }
    }
    if (now - wait->since >= 5s)
        return 0;
    std::this_thread::sleep_for(10ms);
    return 1;
}

bool LibraryDatabase::metOurWriter() const
{
    return m_busy && m_busy->ours;
}

LibraryDatabase::LibraryDatabase(sqlite3 *db, QString path, bool encrypted)
    : m_db(db), m_path(std::move(path)), m_encrypted(encrypted),
      m_busy(std::make_unique<BusyWait>(BusyWait{realPath(m_path), {}, {}, false}))
{
    if (m_db) {
        std::lock_guard lock(g_pathsMutex);
        g_paths.insert(m_db, m_path);
    }
}

QString LibraryDatabase::readError(sqlite3 *db, const char *what)
{
    QString path;
    {
        std::lock_guard lock(g_pathsMutex);
        path = g_paths.value(db);
    }
    if (QString damage = CipherVfs::damage(path); !path.isEmpty() && !damage.isEmpty())
        return damage;
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK)
        return SideFiles::hotJournalText(realPath(path));
    const int primary = sqlite3_errcode(db) & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return damagedText(path, message, QString::fromLatin1(what));
    return QStringLiteral("The rekordbox library \"%1\" could not be read (%2): %3.")
        .arg(path, QString::fromLatin1(what), message);
}

namespace {

void close(sqlite3 *db)
{
    if (!db)
        return;
    {
        std::lock_guard lock(g_pathsMutex);
        g_paths.remove(db);
    }
    sqlite3_close_v2(db);
}

} // namespace

LibraryDatabase::LibraryDatabase(LibraryDatabase &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path)), m_encrypted(other.m_encrypted),
      m_device(other.m_device), m_inode(other.m_inode), m_busy(std::move(other.m_busy))
{}

LibraryDatabase &LibraryDatabase::operator=(LibraryDatabase &&other) noexcept
{
    if (this != &other) {
        close(m_db);
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
        m_encrypted = other.m_encrypted;
        m_device = other.m_device;
        m_inode = other.m_inode;
        m_busy = std::move(other.m_busy);
    }
    return *this;
}

LibraryDatabase::~LibraryDatabase()
{
    close(m_db);
}

QString LibraryDatabase::lastError() const
{
    if (m_encrypted) {
        if (QString damage = CipherVfs::damage(m_path); !damage.isEmpty())
            return damage;
    }
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
}

bool LibraryDatabase::readWent(int rc, const char *table) const
{
    // A library without the table or column holds no such value.
    if (rc == SQLITE_ROW || rc == SQLITE_DONE || rc == SQLITE_ERROR)
        return true;
    if (!m_failedRead)
        m_failedRead = metOurWriter() ? QStringLiteral("bridge_busy") : readError(m_db, table);
    return false;
}

std::optional<qint64> LibraryDatabase::integer(const char *sql, const char *table) const
{
    Statement st(m_db, sql);
    const int rc = st.ok() ? st.step() : sqlite3_errcode(m_db) & 0xff;
    if (!readWent(rc, table) || rc != SQLITE_ROW || st.isNull(0))
        return std::nullopt;
    return st.int64(0);
}

QString LibraryDatabase::dbVersion() const
{
    Statement st(m_db, "SELECT DBVersion FROM djmdProperty WHERE DBVersion IS NOT NULL ORDER BY rowid LIMIT 1");
    const int rc = st.ok() ? st.step() : sqlite3_errcode(m_db) & 0xff;
    if (!readWent(rc, "djmdProperty") || rc != SQLITE_ROW)
        return {};
    return st.text(0);
}

qint64 LibraryDatabase::localUsn() const
{
    if (auto usn = integer("SELECT int_1 FROM agentRegistry WHERE registry_id = 'localUpdateCount'", "agentRegistry"))
        return *usn;
    return integer("SELECT max(rb_local_usn) FROM djmdContent", "djmdContent").value_or(0);
}

qint64 LibraryDatabase::trackCount() const
{
    return integer("SELECT count(*) FROM djmdContent WHERE coalesce(rb_local_deleted, 0) = 0", "djmdContent")
        .value_or(0);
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
