#include "CipherVfs.h"

#include "KeptFiles.h"
#include "SqlCipher.h"
#include "WriteSession.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel::CipherVfs {

namespace {

using namespace SqlCipher;

sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;

// By name and file: a file renamed over a damaged one under the same name
// is another file.
std::mutex g_damageMutex;
QHash<QString, qint64> g_damage;

QString damageKey(const QString &path, quint64 inode)
{
    return path + u'\n' + QString::number(inode);
}

// The lowest page wins: readers on several connections meet damage in any order.
void noteDamage(const char *path, quint64 inode, qint64 page)
{
    std::lock_guard lock(g_damageMutex);
    const QString key = damageKey(QFile::decodeName(path), inode);
    if (auto it = g_damage.find(key); it == g_damage.end())
        g_damage.insert(key, page);
    else
        it.value() = std::min(it.value(), page);
}

// Page 1's checksum as SQLCipher 4 makes it for pages of `pageSize` bytes:
// over the page after the salt up to the checksum, then the page number.
bool firstPageMatches(const QByteArray &head, int pageSize, const Keys &keys)
{
    if (head.size() < pageSize)
        return false;
    const auto *page = reinterpret_cast<const std::uint8_t *>(head.constData());
    std::vector<std::uint8_t> input(page + kSaltSize, page + pageSize - kHmacSize);
    input.insert(input.end(), {1, 0, 0, 0});
    std::uint8_t mac[kHmacSize];
    size_t length = 0;
    return EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA512", nullptr, keys.mac.data(), keys.mac.size(), input.data(),
                     input.size(), mac, sizeof mac, &length)
           && length == kHmacSize && CRYPTO_memcmp(mac, page + pageSize - kHmacSize, kHmacSize) == 0;
}

// SQLite gives the layer its file object with 8-byte alignment, no more.
// One type for the library and its -wal: both hold pages encrypted with the
// library's keys.
struct CipherFile {
    sqlite3_file base;
    PageCodec *codec;
    char *path; // the library's, also for its -wal
    std::uint8_t *scratch;
    Salt salt;     // the library's, read through SQLite's own descriptor of it
    quint64 inode; // the library's
    bool log;      // the -wal
    bool rollback; // the library shown in rollback mode: no -wal can be made beside it
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

CipherFile *cast(sqlite3_file *f)
{
    return reinterpret_cast<CipherFile *>(f);
}

int fileClose(sqlite3_file *f)
{
    CipherFile *c = cast(f);
    const int rc = c->real()->pMethods ? c->real()->pMethods->xClose(c->real()) : SQLITE_OK;
    delete c->codec;
    delete[] c->scratch;
    sqlite3_free(c->path);
    c->codec = nullptr;
    c->scratch = nullptr;
    c->path = nullptr;
    return rc;
}

int fileRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    CipherFile *c = cast(f);
    auto *out = static_cast<std::uint8_t *>(buffer);
    const sqlite3_int64 end = offset + amount;
    for (sqlite3_int64 pos = offset; pos < end;) {
        const sqlite3_int64 page = pos / kPageSize;
        const int within = int(pos - page * kPageSize);
        const int n = int(std::min<sqlite3_int64>(end - pos, kPageSize - within));
        // Whole pages, the usual read, are decrypted where SQLite wants them.
        std::uint8_t *target = (within == 0 && n == kPageSize) ? out + (pos - offset) : c->scratch;
        const int rc = c->real()->pMethods->xRead(c->real(), target, kPageSize, page * kPageSize);
        if (rc == SQLITE_IOERR_SHORT_READ) {
            std::memset(out + (pos - offset), 0, size_t(end - pos));
            return rc;
        }
        if (rc != SQLITE_OK)
            return rc;
        if (!c->codec->decrypt(target, std::uint32_t(page + 1), target)) {
            noteDamage(c->path, c->inode, page + 1);
            return SQLITE_IOERR_DATA;
        }
        if (page == 0 && c->rollback)
            target[18] = target[19] = 1;
        if (target == c->scratch)
            std::memcpy(out + (pos - offset), c->scratch + within, size_t(n));
        pos += n;
    }
    return SQLITE_OK;
}

// The -wal as SQLite reads it: its header and frame headers as they are, and
// the whole frames its recovery reads too, since their checksums run over the
// pages as stored; a read of one frame's page is decrypted under the page
// number its frame header gives.
int logRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    static std::once_flag firstRead;
    std::call_once(firstRead, [] { WriteSession::stopForTests("wal-read"); });
    CipherFile *c = cast(f);
    sqlite3_file *real = c->real();
    const int rc = real->pMethods->xRead(real, buffer, amount, offset);
    constexpr sqlite3_int64 kHeader = 32, kFrameHeader = 24, kFrame = kFrameHeader + kPageSize;
    if (rc != SQLITE_OK || amount != kPageSize || offset < kHeader + kFrameHeader
        || (offset - kHeader) % kFrame != kFrameHeader)
        return rc;
    std::uint8_t number[4];
    if (const int read = real->pMethods->xRead(real, number, 4, offset - kFrameHeader); read != SQLITE_OK)
        return read == SQLITE_IOERR_SHORT_READ ? SQLITE_IOERR_READ : read;
    const quint32 page = qFromBigEndian<quint32>(number);
    auto *out = static_cast<std::uint8_t *>(buffer);
    if (page == 0 || !c->codec->decrypt(out, page, out)) {
        noteDamage(c->path, c->inode, page);
        return SQLITE_IOERR_DATA;
    }
    return SQLITE_OK;
}

int fileWrite(sqlite3_file *, const void *, int, sqlite3_int64)
{
    return SQLITE_READONLY;
}

int fileTruncate(sqlite3_file *, sqlite3_int64)
{
    return SQLITE_READONLY;
}

int fileSync(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int fileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return cast(f)->real()->pMethods->xFileSize(cast(f)->real(), size);
}

// SQLite's own locks on the real file: rekordbox writes its library in place,
// and a reader must neither read pages it is writing nor take the journal of
// a save it is still making for a journal it left.
int fileLock(sqlite3_file *f, int level)
{
    return cast(f)->real()->pMethods->xLock(cast(f)->real(), level);
}

int fileUnlock(sqlite3_file *f, int level)
{
    return cast(f)->real()->pMethods->xUnlock(cast(f)->real(), level);
}

int fileCheckReserved(sqlite3_file *f, int *out)
{
    return cast(f)->real()->pMethods->xCheckReservedLock(cast(f)->real(), out);
}

int fileControl(sqlite3_file *, int, void *)
{
    return SQLITE_NOTFOUND;
}

int fileSectorSize(sqlite3_file *)
{
    return kPageSize;
}

int fileCharacteristics(sqlite3_file *)
{
    return 0;
}

// The -shm is plain and SQLite's own: a reader of the library takes its part
// in it as every other connection does, so the writer goes on working.
int shmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return cast(f)->real()->pMethods->xShmMap(cast(f)->real(), region, size, extend, out);
}

int shmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return cast(f)->real()->pMethods->xShmLock(cast(f)->real(), offset, n, flags);
}

void shmBarrier(sqlite3_file *f)
{
    cast(f)->real()->pMethods->xShmBarrier(cast(f)->real());
}

int shmUnmap(sqlite3_file *f, int deleteFlag)
{
    return cast(f)->real()->pMethods->xShmUnmap(cast(f)->real(), deleteFlag);
}

int logSync(sqlite3_file *f, int flags)
{
    return cast(f)->real()->pMethods->xSync(cast(f)->real(), flags);
}

int logSectorSize(sqlite3_file *f)
{
    return cast(f)->real()->pMethods->xSectorSize(cast(f)->real());
}

const sqlite3_io_methods kMethods = {
    2,          fileClose,         fileRead,    fileWrite,      fileTruncate,        fileSync, fileSize, fileLock,
    fileUnlock, fileCheckReserved, fileControl, fileSectorSize, fileCharacteristics, shmMap,   shmLock,  shmBarrier,
    shmUnmap,   nullptr,           nullptr,
};

// Without shared memory: SQLite reads a library shown in rollback mode alone.
const sqlite3_io_methods kRollbackMethods = {
    1,          fileClose,         fileRead,    fileWrite,      fileTruncate,        fileSync, fileSize, fileLock,
    fileUnlock, fileCheckReserved, fileControl, fileSectorSize, fileCharacteristics, nullptr,  nullptr,  nullptr,
    nullptr,    nullptr,           nullptr,
};

const sqlite3_io_methods kLogMethods = {
    1,          fileClose,         logRead,     fileWrite,     fileTruncate,        logSync, fileSize, fileLock,
    fileUnlock, fileCheckReserved, fileControl, logSectorSize, fileCharacteristics, nullptr, nullptr,  nullptr,
    nullptr,    nullptr,           nullptr,
};

bool exists(const char *path)
{
    struct stat info;
    return ::stat(path, &info) == 0;
}

// A reader in WAL mode needs a -wal beside the library, made when there is
// none: where none is and none can be made, no writer can be writing one.
bool walReadable(const char *library)
{
    const std::string log = std::string(library) + "-wal";
    if (exists(log.c_str()))
        return true;
    const std::string folder = std::filesystem::path(library).parent_path().string();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const bool log = flags & SQLITE_OPEN_WAL;
    // Temporary files SQLite makes for sorting are its own, in the clear as usual.
    if (!(flags & SQLITE_OPEN_MAIN_DB) && !log)
        return g_real->xOpen(g_real, name, file, flags, outFlags);
    CipherFile *c = cast(file);
    std::memset(c, 0, sizeof(CipherFile));
    // The library itself is only ever read here, but opened for writing where
    // it may be: only then can the last reader to close take the lock with
    // which SQLite removes the -wal and -shm it made beside a library no one
    // else had open. SQLite sees it read-only, and no write gets through. The
    // -wal is opened as SQLite opens it (made when missing, as every reader
    // in WAL mode makes it).
    const int realFlags = log ? flags : (flags & ~(SQLITE_OPEN_READONLY | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READWRITE;
    int rc = g_real->xOpen(g_real, name, c->real(), realFlags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    c->log = log;
    c->base.pMethods = &kLogMethods;
    const char *library = log ? sqlite3_filename_database(name) : name;
    c->path = sqlite3_mprintf("%s", library);
    if (!c->path)
        return SQLITE_NOMEM;
    if (log) {
        // The library's salt from the library's own file object: a descriptor
        // of ours opened and closed on it would drop SQLite's locks on it.
        const auto *main = reinterpret_cast<const CipherFile *>(sqlite3_database_file_object(name));
        if (!main || main->base.pMethods == nullptr || main->log)
            return SQLITE_CANTOPEN;
        c->salt = main->salt;
        c->inode = main->inode;
    } else {
        c->rollback = !walReadable(library);
        c->base.pMethods = c->rollback ? &kRollbackMethods : &kMethods;
        rc = c->real()->pMethods->xRead(c->real(), c->salt.data(), kSaltSize, 0);
        if (rc != SQLITE_OK)
            return rc;
        struct stat info;
        c->inode = ::stat(library, &info) == 0 ? quint64(info.st_ino) : 0;
        if (outFlags)
            *outFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB;
    }
    c->codec = new PageCodec(keysFor(c->salt));
    c->scratch = new std::uint8_t[kPageSize];
    if (!c->codec->ok())
        return SQLITE_CANTOPEN;
    return SQLITE_OK;
}

int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    // A journal beside the library is SQLite's to judge: a hot one makes the
    // read-only connection refuse (SQLITE_READONLY_ROLLBACK) rather than read
    // a save that was never finished. The -wal and -shm are read as SQLite
    // reads them.
    return g_real->xAccess(g_real, name, flags, out);
}

int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}

int vfsRandomness(sqlite3_vfs *, int size, char *out)
{
    return g_real->xRandomness(g_real, size, out);
}

int vfsSleep(sqlite3_vfs *, int micro)
{
    return g_real->xSleep(g_real, micro);
}

int vfsCurrentTime(sqlite3_vfs *, double *out)
{
    return g_real->xCurrentTime(g_real, out);
}

int vfsLastError(sqlite3_vfs *, int size, char *out)
{
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return g_real->xCurrentTimeInt64(g_real, out);
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}

} // namespace

const char *name()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_real = sqlite3_vfs_find(nullptr);
        std::memset(&g_vfs, 0, sizeof g_vfs);
        g_vfs.iVersion = 2;
        g_vfs.szOsFile = int(sizeof(CipherFile)) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "quarnel-cipher";
        g_vfs.xOpen = vfsOpen;
        g_vfs.xDelete = vfsDelete;
        g_vfs.xAccess = vfsAccess;
        g_vfs.xFullPathname = vfsFullPathname;
        g_vfs.xRandomness = vfsRandomness;
        g_vfs.xSleep = vfsSleep;
        g_vfs.xCurrentTime = vfsCurrentTime;
        g_vfs.xGetLastError = vfsLastError;
        g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        sqlite3_vfs_register(&g_vfs, 0);
    });
    return g_vfs.zName;
}

Unlock unlock(const QString &path)
{
    constexpr int kLargestPage = 65536;
    // A look at a library our own connections may hold.
    const KeptFiles::Descriptor file(path);
    const int fd = file.fd();
    if (fd < 0)
        return {};
    QByteArray head(kLargestPage, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, head.data(), size_t(head.size()), 0);
    if (n < 512)
        return {};
    head.truncate(n);
    Salt salt{};
    std::memcpy(salt.data(), head.constData(), kSaltSize);
    const auto keys = keysFor(salt);
    PageCodec codec(keys);
    std::uint8_t plain[kPageSize];
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(head.constData());
    if (head.size() >= kPageSize && codec.decrypt(bytes, 1, plain)) {
        // The header's page count holds only when its two change counters agree.
        const bool counted = std::memcmp(plain + 24, plain + 92, 4) == 0;
        return {Unlock::Kind::unlocked, kPageSize, counted ? qint64(qFromBigEndian<quint32>(plain + 28)) : 0};
    }
    for (const int size : {512, 1024, 2048, 8192, 16384, 32768, 65536}) {
        if (firstPageMatches(head, size, *keys))
            return {Unlock::Kind::otherPageSize, size, 0};
    }
    // Page 1 alone fails while page 2 opens: the passphrase is right.
    if (head.size() >= 2 * kPageSize && codec.decrypt(bytes + kPageSize, 2, plain))
        return {Unlock::Kind::firstPageDamaged, kPageSize, 0};
    return {};
}

QString damage(const QString &path)
{
    std::lock_guard lock(g_damageMutex);
    // SQLite hands the layer the full path name; the file is the one there now.
    const QFileInfo info(path);
    struct stat file;
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return {};
    for (const QString &name : {path, info.absoluteFilePath(), info.canonicalFilePath()}) {
        if (auto it = g_damage.constFind(damageKey(name, quint64(file.st_ino))); it != g_damage.cend())
            return damageText(path, it.value());
    }
    return {};
}

} // namespace quarnel::CipherVfs
