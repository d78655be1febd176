#include "BackupWriter.h"

#include "LibraryDatabase.h"
#include "SqlCipher.h"
#include "WriteSession.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <array>
#include <cerrno>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace quarnel {

namespace {

const QString kFailed = QStringLiteral("backup_failed");
const QString kNoSpace = QStringLiteral("backup_failed:insufficient_space");
constexpr qint64 kChunk = 4 << 20;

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
std::expected<void, QString> copyVerified(const QString &from, const QString &to, std::vector<char> &buffer)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !out.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered))
        return std::unexpected(kFailed);
    Hasher read;
    qint64 size = 0;
    for (;;) {
        if (WriteSession::cancelled())
            return std::unexpected(kFailed);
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

std::expected<QString, QString> BackupWriter::write(sqlite3 *source, const QString &dbPath, const QString &dataFolder,
                                                    const QDateTime &now)
{
    auto folder = copy(dbPath, dataFolder, now);
    if (!folder)
        return folder;
    return confirm(source, dbPath, *folder);
}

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
    if (!QDir().mkpath(root))
        return std::unexpected(kFailed);
    const qint64 needed = QFileInfo(real).size() + walSize;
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
    std::vector<char> buffer(kChunk);
    auto copied = copyVerified(real, target, buffer);
    if (copied && walSize > 0)
        copied = copyVerified(wal, target + QStringLiteral("-wal"), buffer);
    if (!copied) {
        discard(folder);
        return std::unexpected(copied.error());
    }
    return folder;
}

std::expected<QString, QString> BackupWriter::confirm(sqlite3 *source, const QString &dbPath, const QString &folder)
{
    const QString target = folder + u'/' + QFileInfo(dbPath).fileName();
    if (SqlCipher::probe(target) == SqlCipher::FileKind::encrypted) {
        auto opened = LibraryDatabase::openReadOnly(target);
        if (opened && WriteSession::localUsn(opened->handle()) == WriteSession::localUsn(source))
            return folder;
        discard(folder);
        return std::unexpected(kFailed);
    }
    // Read-write, so that closing it folds a copied -wal into the copy.
    sqlite3 *copy = nullptr;
    const bool same = sqlite3_open_v2(QFile::encodeName(target).constData(), &copy,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
                          == SQLITE_OK
                      && WriteSession::localUsn(copy) == WriteSession::localUsn(source);
    if (sqlite3_close(copy) == SQLITE_OK && same)
        return folder;
    discard(folder);
    return std::unexpected(kFailed);
}

void BackupWriter::discard(const QString &folder)
{
    QDir(folder).removeRecursively();
}

} // namespace quarnel
