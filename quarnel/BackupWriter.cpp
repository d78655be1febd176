#include "BackupWriter.h"

#include "AtomicFileWriter.h"
#include "KeptFiles.h"
#include "LibraryDatabase.h"
#include "PendingPlan.h"
#include "SqlCipher.h"
#include "WriteSession.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStorageInfo>

#include <array>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel {

namespace {

const QString kFailed = QStringLiteral("backup_failed");
const QString kNoSpace = QStringLiteral("backup_failed:insufficient_space");
constexpr qint64 kChunk = 4 << 20;

// A backup being written: ".<stamp>.partial-<pid>" beside the finished ones,
// out of the application's lists of backups (they skip dot-names), locked by
// its writer while it lives. Only a whole, verified copy gets the stamp alone.
const QRegularExpression &partialName()
{
    static const QRegularExpression name(
        QStringLiteral("^\\.(\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d)\\.partial-(\\d+)(?:-\\d+)?$"));
    return name;
}

// What this process holds between copy() and confirm() or discard(); they may
// run on different threads.
struct Held {
    std::mutex mutex;
    QHash<QString, int> locks; // temporary folder -> its locked descriptor
    QString madeRoot;          // backups/, when this run made it
};

Held &held()
{
    static Held h;
    return h;
}

void release(const QString &folder)
{
    Held &h = held();
    const std::lock_guard lock(h.mutex);
    if (const int fd = h.locks.value(folder, -1); fd >= 0)
        ::close(fd);
    h.locks.remove(folder);
}

// A run stopped before its backup leaves no empty backups/ of its own behind.
void dropRootIfMade(const QString &root)
{
    Held &h = held();
    const std::lock_guard lock(h.mutex);
    if (h.madeRoot == root && QDir().rmdir(root))
        h.madeRoot.clear();
}

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The files first, then the folder that names them.
bool syncAll(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (!syncPath(dir.filePath(name), O_RDONLY))
            return false;
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

// Copies killed before they were named; another bridge's live one stays.
void removeAbandoned(const QString &root)
{
    const QDir dir(root);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = partialName().match(name);
        if (match.hasMatch() && AtomicFileWriter::abandoned(dir.filePath(name), match.captured(2).toLongLong()))
            QDir(dir.filePath(name)).removeRecursively();
    }
}

std::optional<QString> makeTemporary(const QString &root, const QString &stamp)
{
    const QString base = root + QStringLiteral("/.") + stamp + QStringLiteral(".partial-%1").arg(::getpid());
    bool remade = false;
    for (int n = 1; n < 100; ++n) {
        const QString folder = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        const QByteArray name = QFile::encodeName(folder);
        if (::mkdir(name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            // Another bridge removed the empty backups/ it had made meanwhile.
            if (errno == ENOENT && !remade && QDir().mkpath(root)) {
                remade = true;
                const std::lock_guard lock(held().mutex);
                held().madeRoot = root;
                --n;
                continue;
            }
            return std::nullopt;
        }
        // Taken before anything is written into it; a file system without
        // locks still has the pid in the name.
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            ::flock(fd, LOCK_EX | LOCK_NB);
        const std::lock_guard lock(held().mutex);
        held().locks.insert(folder, fd);
        return folder;
    }
    return std::nullopt;
}

// Gives a whole copy its name, synced: "<stamp>", or "<stamp>-2", "-3", ...
// when a backup of that second exists; never over an existing one.
std::expected<QString, QString> publish(const QString &folder)
{
    const QFileInfo info(folder);
    const QRegularExpressionMatch match = partialName().match(info.fileName());
    if (!match.hasMatch() || !syncAll(folder))
        return std::unexpected(kFailed);
    const QString root = info.absolutePath();
    const QByteArray from = QFile::encodeName(folder);
    for (int n = 1; n < 1000; ++n) {
        const QString name = root + u'/' + match.captured(1) + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
        const QByteArray to = QFile::encodeName(name);
        int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // No RENAME_NOREPLACE here (some network file systems): rename()
            // puts a folder over another one only when that one is empty.
            errno = EEXIST;
            rc = QFileInfo::exists(name) ? -1 : ::rename(from.constData(), to.constData());
        }
        if (rc == 0) {
            if (!syncPath(root, O_RDONLY | O_DIRECTORY))
                return std::unexpected(kFailed);
            return name;
        }
        if (errno != EEXIST && errno != ENOTEMPTY)
            break;
    }
    return std::unexpected(kFailed);
}

// Test hook: with TAVRIN_TEST=1 and QUARNEL_TEST_HOLD_BACKUP set, the copy
// waits once its folder exists until a signal stops the run.
void holdForTests()
{
    if (qEnvironmentVariableIntValue("TAVRIN_TEST") != 1 || !qEnvironmentVariableIsSet("QUARNEL_TEST_HOLD_BACKUP"))
        return;
    std::fputs("quarnel: holding in the backup copy\n", stderr);
    std::fflush(stderr);
    // The signal may reach any thread, so this one looks at the flag.
    while (!WriteSession::cancelled())
        ::usleep(5000);
}

using Digest = std::array<unsigned char, EVP_MAX_MD_SIZE>;

// SHA-256 of the bytes added.
class Hasher
{
public:
    Hasher() : m_ctx(EVP_MD_CTX_new()) { m_ok = m_ctx && EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr) == 1; }
    ~Hasher() { EVP_MD_CTX_free(m_ctx); }
    Hasher(const Hasher &) = delete;
    Hasher &operator=(const Hasher &) = delete;

    void add(const char *data, qint64 size) { m_ok = m_ok && EVP_DigestUpdate(m_ctx, data, size_t(size)) == 1; }
    [[nodiscard]] std::optional<Digest> result()
    {
        Digest digest{};
        unsigned int length = 0;
        if (!m_ok || EVP_DigestFinal_ex(m_ctx, digest.data(), &length) != 1)
            return std::nullopt;
        return digest;
    }

private:
    EVP_MD_CTX *m_ctx;
    bool m_ok = false;
};

// Test hook: with TAVRIN_TEST=1 and TAVRIN_QUARNEL_BACKUP_FAULT=1 one byte of
// every copy changes on the disk once it was synced, as a failing disk would.
void faultForTests(QFile &copy, qint64 size)
{
    static const bool wanted = qgetenv("TAVRIN_TEST") == "1" && qgetenv("TAVRIN_QUARNEL_BACKUP_FAULT") == "1";
    char byte = 0;
    if (!wanted || size == 0 || !copy.seek(size / 2) || !copy.getChar(&byte) || !copy.seek(size / 2))
        return;
    copy.putChar(char(byte ^ 0x01));
    ::fsync(copy.handle());
}

// Copies one file and reads the copy back from the disk: the copy stands only
// when its bytes give the digest of the bytes read.
std::expected<void, QString> copyVerified(const QString &from, const QString &to, std::vector<char> &buffer,
                                          const char *step)
{
    // The library is read on a descriptor that is not closed while the
    // session lives: the SQLite locks of the caller's session would go with
    // its close, and another writer could write under its open transaction.
    const KeptFiles::Descriptor kept(from);
    const int source = kept.fd();
    QFile in;
    QFile out(to);
    // The kept descriptor is shared: read from its start.
    if (source < 0 || ::lseek(source, 0, SEEK_SET) != 0
        || !in.open(source, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)
        || !out.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered))
        return std::unexpected(kFailed);
    Hasher read;
    qint64 size = 0;
    for (int chunk = 1;; ++chunk) {
        if (WriteSession::cancelled())
            return std::unexpected(kFailed);
        PendingPlan::faultPoint(step, chunk);
        const qint64 n = in.read(buffer.data(), qint64(buffer.size()));
        if (n < 0)
            return std::unexpected(kFailed);
        if (n == 0)
            break;
        read.add(buffer.data(), n);
        if (out.write(buffer.data(), n) != n)
            return std::unexpected(out.error() == QFileDevice::ResourceError ? kNoSpace : kFailed);
        size += n;
    }
    if (::fsync(out.handle()) != 0)
        return std::unexpected(errno == ENOSPC || errno == EDQUOT ? kNoSpace : kFailed);
    faultForTests(out, size);
    // The synced pages leave the kernel's cache, so what comes back is what the
    // disk holds rather than what was handed to it.
    ::posix_fadvise(out.handle(), 0, 0, POSIX_FADV_DONTNEED);
    if (!out.seek(0))
        return std::unexpected(kFailed);
    Hasher written;
    qint64 back = 0;
    for (qint64 n; (n = out.read(buffer.data(), qint64(buffer.size()))) > 0; back += n)
        written.add(buffer.data(), n);
    const auto expected = read.result();
    if (!expected || back != size || written.result() != expected)
        return std::unexpected(kFailed);
    return {};
}

} // namespace

std::expected<QString, QString> BackupWriter::copy(const QString &dbPath, const QString &dataFolder,
                                                   const QDateTime &now)
{
    // SQLite keeps the -wal beside the real file, not beside a link to it.
    const QString real = QFileInfo(dbPath).canonicalFilePath();
    if (real.isEmpty())
        return std::unexpected(kFailed);
    const QString wal = real + QStringLiteral("-wal");
    const qint64 walSize = QFileInfo(wal).size();
    const QString root = dataFolder + QStringLiteral("/backups");
    const bool existed = QFileInfo(root).isDir();
    if (!QDir().mkpath(root))
        return std::unexpected(kFailed);
    if (!existed) {
        const std::lock_guard lock(held().mutex);
        held().madeRoot = root;
    }
    removeAbandoned(root);
    const qint64 needed = QFileInfo(real).size() + walSize;
    const QStorageInfo storage(root);
    // Room for the copy and a margin for the rest of the system.
    if (storage.isValid() && storage.bytesAvailable() < needed + 16 * 1024 * 1024) {
        dropRootIfMade(root);
        return std::unexpected(kNoSpace);
    }

    const auto folder = makeTemporary(root, now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss")));
    if (!folder) {
        dropRootIfMade(root);
        return std::unexpected(kFailed);
    }
    holdForTests();
    const QString target = *folder + u'/' + QFileInfo(dbPath).fileName();
    std::vector<char> buffer(kChunk);
    auto copied = copyVerified(real, target, buffer, "backup-copy");
    if (copied && walSize > 0)
        copied = copyVerified(wal, target + QStringLiteral("-wal"), buffer, "backup-copy-wal");
    if (!copied) {
        discard(*folder);
        return std::unexpected(copied.error());
    }
    PendingPlan::faultPoint("backup-copied");
    WriteSession::stopForTests("backup");
    return *folder;
}

namespace {

// The copy opened as the library is holds the change counter of `source`.
bool holdsCounter(sqlite3 *source, const QString &target)
{
    if (SqlCipher::probe(target) == SqlCipher::FileKind::encrypted) {
        auto opened = LibraryDatabase::openReadOnly(target);
        return opened && WriteSession::localUsn(opened->handle()) == WriteSession::localUsn(source);
    }
    // Read-write, so that closing it folds a copied -wal into the copy.
    sqlite3 *copy = nullptr;
    const bool same = sqlite3_open_v2(QFile::encodeName(target).constData(), &copy,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
                          == SQLITE_OK
                      && WriteSession::localUsn(copy) == WriteSession::localUsn(source);
    return sqlite3_close(copy) == SQLITE_OK && same;
}

} // namespace

std::expected<QString, QString> BackupWriter::confirm(sqlite3 *source, const QString &dbPath, const QString &folder)
{
    if (!holdsCounter(source, folder + u'/' + QFileInfo(dbPath).fileName())) {
        discard(folder);
        return std::unexpected(kFailed);
    }
    auto named = publish(folder);
    if (!named) {
        discard(folder);
        return named;
    }
    release(folder);
    return named;
}

void BackupWriter::discard(const QString &folder)
{
    QDir(folder).removeRecursively();
    release(folder);
    dropRootIfMade(QFileInfo(folder).absolutePath());
}

SessionBackup::SessionBackup(QString dbPath, QString dataFolder)
    : m_dbPath(std::move(dbPath)), m_dataFolder(std::move(dataFolder))
{}

SessionBackup::~SessionBackup()
{
    if (m_copied && *m_copied)
        BackupWriter::discard(**m_copied);
}

std::function<void()> SessionBackup::copier()
{
    return [this] { m_copied = BackupWriter::copy(m_dbPath, m_dataFolder, QDateTime::currentDateTime()); };
}

std::expected<QString, QString> SessionBackup::confirm(sqlite3 *source)
{
    if (!m_copied)
        return std::unexpected(kFailed);
    // Confirmed or discarded by confirm(): not this one's to remove any more.
    const std::expected<QString, QString> copied = *std::exchange(m_copied, std::nullopt);
    if (!copied)
        return copied;
    return BackupWriter::confirm(source, m_dbPath, *copied);
}

} // namespace quarnel
