#include "WriteSession.h"

#include "LibraryDatabase.h"
#include "LibraryFile.h"
#include "PendingPlan.h"
#include "ProcessScanner.h"
#include "RealPath.h"
#include "SideFiles.h"
#include "SqlCipher.h"
#include "SystemError.h"
#include "WalLog.h"

#include <sqlite3.h>

#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>

#include <atomic>
#include <cstdio>
#include <csignal>
#include <thread>
#include <utility>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel {

namespace {

// The signal that cancelled the run, 0 while none did; read by the backup's
// thread too, so an atomic (lock-free, safe in a handler).
std::atomic<int> g_cancelled{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<sqlite3 *> g_watched{nullptr};
struct sigaction g_previous[3];
constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onCancel(int signal)
{
    int none = 0;
    g_cancelled.compare_exchange_strong(none, signal);
    if (sqlite3 *db = g_watched.load())
        sqlite3_interrupt(db);
}

QString sqlText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool isBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

struct FileState {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileState &o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec
               && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

std::optional<FileState> identity(const QByteArray &path)
{
    struct stat info;
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return FileState{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

} // namespace

// The encrypted library the session's database in memory came from.
struct WriteSession::Cipher {
    LibraryFile library; // the real file, and its replacement beside it
    // SQLite's shared lock on the library for the whole session: no other
    // writer, rekordbox's included, can write into it meanwhile.
    std::optional<SideFiles::Locks> locks;
    LibraryFile::Replacement replacement; // made at open with the library's owner, group and mode
    SqlCipher::Salt salt{};
    std::uint8_t writeVersion = 1, readVersion = 1;
    FileState file;
    // The file read, and what the library is once the commit renamed the
    // replacement in.
    std::optional<FileIdentity> readFile, replacementFile;
};

CancelGuard::CancelGuard()
{
    struct sigaction action {};
    action.sa_handler = onCancel;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
}

CancelGuard::~CancelGuard()
{
    g_watched.store(nullptr);
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    if (const int signal = g_cancelled.load())
        ::_exit(128 + signal);
}

void CancelGuard::watch(sqlite3 *db)
{
    g_watched.store(db);
}

void WriteSession::stopForTests(const char *step)
{
    static const bool enabled = qgetenv("TAVRIN_TEST") == "1";
    if (enabled && qgetenv("TAVRIN_QUARNEL_STOP_AT") == step)
        ::raise(SIGSTOP);
}

bool WriteSession::cancelled()
{
    return g_cancelled.load() != 0;
}

QString WriteSession::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrin");
}

bool WriteSession::supportedVersion(const QString &dbVersion)
{
    return dbVersion.size() == 4 && dbVersion.startsWith(u'6') && dbVersion.toInt() > 0;
}

std::expected<WriteSession::Preflight, QString> WriteSession::preflight(const QString &dbPath)
{
    auto reader = LibraryDatabase::openReadOnly(dbPath);
    if (!reader)
        return std::unexpected(refusalOf(reader.error(), dbPath));
    // A version that could not be read is a damaged page, not another version.
    const QString version = reader->dbVersion();
    if (const auto &failed = reader->failedRead())
        return std::unexpected(*failed);
    if (!supportedVersion(version))
        return std::unexpected(QStringLiteral("db_version_mismatch"));
    auto library = LibraryFile::forWriting(dbPath);
    if (!library)
        return std::unexpected(library.error());
    if (auto lock = library->checkLock(); !lock)
        return std::unexpected(lock.error());
    return Preflight{std::move(*reader), std::move(*library)};
}

QString WriteSession::busyRefusal(const QString &dbPath)
{
    // Locked by a write of ours, at its start or its rename.
    return LibraryFile::writerAtWork(realPath(dbPath)) ? QStringLiteral("bridge_busy") : QStringLiteral("db_busy");
}

QString WriteSession::refusalOf(const OpenError &error, const QString &dbPath)
{
    return error.kind == OpenError::Kind::busy ? busyRefusal(dbPath) : error.text;
}

std::optional<QString> WriteSession::heldByAnother(const QString &dbPath)
{
    auto library = LibraryFile::forReading(dbPath);
    if (!library || SqlCipher::probe(library->path()) != SqlCipher::FileKind::encrypted)
        return std::nullopt;
    return SideFiles::Locks::wouldRefuse(library->path());
}

std::optional<QString> WriteSession::integrityProblem(sqlite3 *db)
{
    Statement st(db, "PRAGMA integrity_check(1)");
    const int step = st.ok() ? st.step() : SQLITE_ERROR;
    if (step == SQLITE_ROW && st.text(0) == QLatin1String("ok"))
        return std::nullopt;
    if (cancelled())
        return QStringLiteral("Stopped before anything was written.");
    return QStringLiteral("db_integrity_check_failed");
}

std::expected<WriteSession, QString> WriteSession::open(const QString &dbPath, const std::function<void()> &besideCheck,
                                                        const SettleFirst &settleFirst)
{
    // The looks at the library below keep their descriptors while any
    // connection of ours may have it open.
    const KeptFiles::Hold hold;
    if (ProcessScanner::isRunning(QStringLiteral("rekordbox")))
        return std::unexpected(QStringLiteral("rekordbox_running"));
    // Whatever can stop the write is refused here, before any backup is made,
    // as a dry run refuses it. Readers can go on.
    auto checked = preflight(dbPath);
    if (!checked)
        return std::unexpected(checked.error());
    const LibraryFile library = std::move(*checked->library);
    auto lockFd = library.openLock();
    if (!lockFd)
        return std::unexpected(lockFd.error());
    if (!LibraryFile::takeLock(*lockFd)) {
        ::close(*lockFd);
        return std::unexpected(QStringLiteral("bridge_busy"));
    }
    // No writer of ours can be at work now: what earlier runs left is
    // settled before anything is written, and one that cannot be keeps this
    // run from writing.
    if (settleFirst) {
        stopForTests("settle");
        if (auto refusal = settleFirst(checked->reader->handle())) {
            LibraryFile::releaseLock(*lockFd);
            return std::unexpected(*refusal);
        }
    }
    // Closed before the library is locked: SQLite's lock of our own reader
    // would stand in the way.
    checked->reader.reset();
    sqlite3 *raw = nullptr;
    const bool encrypted = SqlCipher::probe(library.path()) == SqlCipher::FileKind::encrypted;
    const int rc = sqlite3_open_v2(encrypted ? ":memory:" : library.name().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    WriteSession session(raw, *lockFd);
    if (rc != SQLITE_OK)
        return std::unexpected(QStringLiteral("The database \"%1\" could not be opened for writing: %2.")
                                   .arg(dbPath, raw ? sqlText(raw) : QStringLiteral("out of memory")));
    if (encrypted) {
        // The session holds it at once: dropped on a refusal, it closes and
        // deletes the replacement.
        session.m_cipher = std::make_shared<Cipher>(library);
        Cipher &cipher = *session.m_cipher;
        const QByteArray name = library.name();
        const auto refuse = [&](const QString &why) {
            session.m_open = false;
            return std::unexpected(why);
        };
        // The library to itself before anything is read for the write or the
        // backup: no other connection can change it or go on working on it.
        auto locks = SideFiles::Locks::exclusive(library.path());
        if (!locks)
            return refuse(locks.error());
        cipher.locks.emplace(std::move(*locks));
        // Left by writers that are gone, now that none can be at work: a
        // journal is refused, as SQLite would play it back; the -wal's
        // committed frames are taken into the library first, so the backup
        // and the new file hold them.
        if (SideFiles::journalLeft(library.path()))
            return refuse(SideFiles::hotJournalText(library.path()));
        if (auto taken = WalLog::checkpoint(library.path(), SqlCipher::kPageSize); !taken)
            return refuse(taken.error());
        // A writer killed before its rename leaves only this; the lock is ours now.
        auto temp = library.createReplacement();
        if (!temp)
            return refuse(temp.error());
        cipher.replacement = *temp;
        cipher.replacementFile = FileIdentity::ofDescriptor(temp->fd);
        if (!cipher.replacementFile)
            return refuse(QStringLiteral("The new library file beside \"%1\" could not be read back: %2.")
                              .arg(library.path(), errorWords(errno)));
        const auto before = identity(name);
        auto image = SqlCipher::decryptFile(library.path());
        if (!image)
            return refuse(image.error());
        const auto after = identity(name);
        cipher.readFile = FileIdentity::ofPath(library.path());
        if (!before || !after || !(*before == *after) || !cipher.readFile
            || cipher.readFile->inode != quint64(after->ino))
            return refuse(QStringLiteral("db_busy"));
        cipher.file = *after;
        cipher.salt = image->salt;
        cipher.writeVersion = image->writeVersion;
        cipher.readVersion = image->readVersion;
        // SQLite takes the decrypted pages over as they are (and frees them,
        // even when it fails).
        const qint64 size = image->size;
        if (sqlite3_deserialize(raw, "main", image->data.release(), size, size,
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE)
            != SQLITE_OK)
            return refuse(
                QStringLiteral("The database \"%1\" could not be opened for writing: %2.").arg(dbPath, sqlText(raw)));
    }
    sqlite3_busy_timeout(raw, 2000);
    // Changed pages stay in memory until the commit, however many (with spill
    // off they may outgrow the cache): the file itself is only ever written by
    // a commit. The cache itself stays small: a whole integrity check passes
    // through it, and it gains nothing from holding the library.
    sqlite3_exec(raw, "PRAGMA cache_size = -8192; PRAGMA cache_spill = OFF", nullptr, nullptr, nullptr);
    const int begin = sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (begin != SQLITE_OK) {
        session.m_open = false;
        return std::unexpected(
            isBusy(begin) ? QStringLiteral("db_busy")
                          : QStringLiteral("The database \"%1\" could not be written: %2.").arg(dbPath, sqlText(raw)));
    }
    CancelGuard::watch(raw);
    {
        Statement st(raw, "SELECT DBVersion FROM djmdProperty WHERE DBVersion IS NOT NULL ORDER BY rowid LIMIT 1");
        const int step = st.ok() ? st.step() : SQLITE_ERROR;
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return std::unexpected(QStringLiteral("db_integrity_check_failed"));
        if (!supportedVersion(step == SQLITE_ROW ? st.text(0) : QString()))
            return std::unexpected(QStringLiteral("db_version_mismatch"));
    }
    {
        // Declared after the session: it is joined before a refusal drops it.
        std::jthread beside;
        if (besideCheck)
            beside = std::jthread(besideCheck);
        if (auto problem = integrityProblem(raw))
            return std::unexpected(*problem);
    }
    // The backup is copied and the library read: others may read it again
    // until the last look before the rename.
    if (session.m_cipher && session.m_cipher->locks)
        session.m_cipher->locks->share();
    return session;
}

WriteSession::WriteSession(WriteSession &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_lockFd(std::exchange(other.m_lockFd, -1)),
      m_open(std::exchange(other.m_open, false)), m_cipher(std::move(other.m_cipher))
{}

WriteSession::~WriteSession()
{
    rollback();
    // A session moved from watches nothing; the one it moved to goes on.
    if (m_db)
        CancelGuard::watch(nullptr);
    sqlite3_close_v2(m_db);
    if (m_cipher) {
        if (m_cipher->replacement.fd >= 0)
            ::close(m_cipher->replacement.fd);
        ::unlink(m_cipher->library.replacementName().constData());
    }
    if (m_lockFd >= 0)
        LibraryFile::releaseLock(m_lockFd);
}

std::expected<void, QString> WriteSession::commit()
{
    if (cancelled())
        return std::unexpected(QStringLiteral("Stopped before the changes were committed."));
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString text = sqlText(m_db);
        rollback();
        return std::unexpected(QStringLiteral("The changes could not be committed: %1.").arg(text));
    }
    m_open = false;
    if (m_cipher)
        return replaceEncrypted();
    return {};
}

std::expected<void, QString> WriteSession::replaceEncrypted()
{
    Cipher &c = *m_cipher;
    const QByteArray name = c.library.name();
    const QByteArray temp = c.library.replacementName();
    const auto refusedWith = [&](const QString &sentence) {
        ::unlink(temp.constData());
        return std::unexpected(sentence);
    };
    const auto failedWith = [&](const QString &why) {
        return refusedWith(
            QStringLiteral("The changes could not be committed to \"%1\": %2.").arg(c.library.path(), why));
    };
    sqlite3_int64 size = 0;
    const unsigned char *plain = sqlite3_serialize(m_db, "main", &size, SQLITE_SERIALIZE_NOCOPY);
    unsigned char *copied = nullptr;
    if (!plain)
        plain = copied = sqlite3_serialize(m_db, "main", &size, 0);
    if (!plain)
        return failedWith(QStringLiteral("the library in memory could not be read"));
    // Made at open with the library's owner, group and mode.
    const LibraryFile::Replacement replacement = std::exchange(c.replacement, {});
    const int fd = replacement.fd;
    const auto closeReplacement = qScopeGuard([fd] { ::close(fd); });
    auto written = SqlCipher::encryptTo(fd, plain, size, c.salt, c.writeVersion, c.readVersion);
    sqlite3_free(copied);
    if (written && ::fsync(fd) != 0)
        written = std::unexpected(errorWords(errno));
    if (!written)
        return failedWith(written.error());
    stopForTests("replace");
    // The slow look first, so the library is held to itself for as short a
    // time as can be.
    if (ProcessScanner::isRunning(QStringLiteral("rekordbox")))
        return refusedWith(QStringLiteral("rekordbox_running"));
    // The last look, with the library to ourselves again: it must be the
    // file that was read, with nothing another writer left beside it that
    // SQLite would play onto the new file, and no other program may have it
    // open, or it would go on working on the old file.
    if (!c.locks)
        return failedWith(QStringLiteral("the library is not locked"));
    if (auto again = c.locks->exclusiveAgain(); !again)
        return refusedWith(again.error());
    if (SideFiles::journalLeft(c.library.path()))
        return refusedWith(SideFiles::hotJournalText(c.library.path()));
    const auto now = identity(name);
    // A file no longer at its path was moved, not written: another program
    // is only named for a file that is there and not as it was read.
    if (!now && (errno == ENOENT || errno == ENOTDIR))
        return failedWith(QStringLiteral("it is no longer there: it, or a folder on the way to it, was moved, "
                                         "renamed or removed meanwhile"));
    if (!now)
        return failedWith(QStringLiteral("it could not be looked at again (%1)").arg(errorWords(errno)));
    if (!(*now == c.file) || !c.locks->heldOn(c.library.path()))
        return failedWith(QStringLiteral("the library was changed by another program meanwhile"));
    // Its frames were written on the file as it was read: never the new file beside them.
    if (SideFiles::logHoldsFrames(c.library.path()))
        return failedWith(
            QStringLiteral("the library was changed by another program meanwhile (\"%1-wal\")").arg(c.library.path()));
    if (cancelled())
        return failedWith(QStringLiteral("stopped before the library was replaced"));
    // Named only now, so a kill before this leaves no library-sized file behind.
    written = c.library.nameReplacement(replacement);
    if (!written)
        return failedWith(written.error());
    // The -shm and an empty -wal of the old file say nothing of the new one,
    // and no connection can be using them while the lock is held: gone
    // before the rename, so no connection of the new file can have made its
    // own by then.
    SideFiles::removeEmptyLog(c.library.path());
    PendingPlan::faultPoint("rename");
    stopForTests("rename");
    if (::rename(temp.constData(), name.constData()) != 0)
        return failedWith(errorWords(errno));
    // A program that opened the old file by name in the last instant must
    // not read it, or it would write onto the new one.
    c.locks->destroyRenamedOver();
    // The change is made and seen: a folder that cannot be synced only puts
    // its lasting through a power cut in doubt, which is no reason to call
    // the apply failed (and lose its undo).
    if (auto synced = c.library.syncFolder(); !synced)
        std::fprintf(stderr, "quarnel: the folder of %s could not be synced: %s\n", name.constData(),
                     synced.error().toLocal8Bit().constData());
    return {};
}

std::optional<FileIdentity> WriteSession::libraryFile() const
{
    return m_cipher ? m_cipher->readFile : std::nullopt;
}

std::optional<FileIdentity> WriteSession::replacementFile() const
{
    return m_cipher ? m_cipher->replacementFile : std::nullopt;
}

void WriteSession::rollback()
{
    if (m_open && m_db)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_open = false;
}

qint64 WriteSession::localUsn(sqlite3 *db)
{
    return readLocalUsn(db).value_or(0);
}

std::expected<qint64, QString> WriteSession::readLocalUsn(sqlite3 *db)
{
    const auto integer = [db](const char *sql, const char *table) -> std::expected<std::optional<qint64>, QString> {
        Statement st(db, sql);
        const int rc = st.ok() ? st.step() : sqlite3_errcode(db) & 0xff;
        if (rc == SQLITE_ROW)
            return st.isNull(0) ? std::nullopt : std::optional<qint64>(st.int64(0));
        // A library without the table, the column or the row holds no such value.
        if (rc == SQLITE_DONE || rc == SQLITE_ERROR)
            return std::nullopt;
        return std::unexpected(LibraryDatabase::readError(db, table));
    };
    auto registry = integer("SELECT int_1 FROM agentRegistry WHERE registry_id = 'localUpdateCount'", "agentRegistry");
    if (!registry)
        return std::unexpected(registry.error());
    if (*registry)
        return **registry;
    auto tracks = integer("SELECT max(rb_local_usn) FROM djmdContent", "djmdContent");
    if (!tracks)
        return std::unexpected(tracks.error());
    return tracks->value_or(0);
}

std::expected<void, QString> WriteSession::storeLocalUsn(sqlite3 *db, qint64 usn, const QString &timestamp)
{
    const QByteArray stamp = timestamp.toUtf8();
    Statement update(db, "UPDATE agentRegistry SET int_1 = ?, updated_at = ? WHERE registry_id = 'localUpdateCount'");
    if (!update.ok())
        return std::unexpected(QStringLiteral("The change counter could not be stored: %1.").arg(sqlText(db)));
    sqlite3_bind_int64(update.get(), 1, usn);
    sqlite3_bind_text(update.get(), 2, stamp.constData(), int(stamp.size()), SQLITE_TRANSIENT);
    if (update.step() != SQLITE_DONE)
        return std::unexpected(QStringLiteral("The change counter could not be stored: %1.").arg(sqlText(db)));
    if (sqlite3_changes(db) > 0)
        return {};
    Statement insert(db, "INSERT INTO agentRegistry (registry_id, int_1, created_at, updated_at) "
                         "VALUES ('localUpdateCount', ?, ?, ?)");
    if (!insert.ok())
        return std::unexpected(QStringLiteral("The change counter could not be stored: %1.").arg(sqlText(db)));
    sqlite3_bind_int64(insert.get(), 1, usn);
    sqlite3_bind_text(insert.get(), 2, stamp.constData(), int(stamp.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 3, stamp.constData(), int(stamp.size()), SQLITE_TRANSIENT);
    if (insert.step() != SQLITE_DONE)
        return std::unexpected(QStringLiteral("The change counter could not be stored: %1.").arg(sqlText(db)));
    return {};
}

} // namespace quarnel
