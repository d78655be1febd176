#include "SqlCipher.h"

#include "KeptFiles.h"
#include "SystemError.h"

#include <openssl/crypto.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel::SqlCipher {

namespace {

constexpr char kMagic[] = "SQLite format 3"; // with its NUL, 16 bytes
constexpr int kRounds = 256000;
constexpr int kMacRounds = 2;
// What rekordbox 6 and 7 use for every library; publicly known.
constexpr char kRekordboxPassphrase[] = "402fd482c38817c35ffa8ffb8c7d93143b749e7d315df7a81732a1ff43608497";

QString configFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/quarnel/passphrase");
}

// Runs fn(first, end) over page ranges on a few threads; pages are independent.
template <typename Fn>
void forPages(qint64 pages, Fn fn)
{
    const qint64 threads = std::clamp<qint64>(qint64(std::thread::hardware_concurrency()), 1, 8);
    const qint64 workers = std::min(threads, std::max<qint64>(1, pages / 256));
    if (workers <= 1) {
        fn(qint64(0), pages);
        return;
    }
    std::vector<std::thread> pool;
    const qint64 step = (pages + workers - 1) / workers;
    for (qint64 first = 0; first < pages; first += step)
        pool.emplace_back([=] { fn(first, std::min(pages, first + step)); });
    for (std::thread &t : pool)
        t.join();
}

bool writeAt(int fd, const std::uint8_t *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

std::expected<QByteArray, QString> readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("The database \"%1\" could not be read: %2.").arg(path, f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::unexpected(QStringLiteral("The database \"%1\" could not be read: %2.").arg(path, f.errorString()));
    return bytes;
}

} // namespace

QString unlockText(const QString &path)
{
    // Under rekordbox's own passphrase the file is not one of its libraries;
    // under one the user set, that passphrase may be the wrong one.
    if (passphrase() == QByteArrayView(kRekordboxPassphrase))
        return QStringLiteral("The file \"%1\" is not a rekordbox library: it is neither an SQLite database nor "
                              "encrypted the way rekordbox 6 and 7 encrypt theirs. Choose the rekordbox library "
                              "(master.db) in Settings, or, if this library has a passphrase of its own, set it in "
                              "QUARNEL_DB_PASSPHRASE or in %2.")
            .arg(path, configFile());
    const QString setIn =
        qEnvironmentVariableIsEmpty("QUARNEL_DB_PASSPHRASE") ? configFile() : QStringLiteral("QUARNEL_DB_PASSPHRASE");
    return QStringLiteral("The rekordbox library \"%1\" could not be unlocked: the passphrase set in %2 is wrong for "
                          "it, or the file is not encrypted the way rekordbox 6 and 7 encrypt theirs. Correct the "
                          "passphrase in %2, or remove it to use rekordbox's own.")
        .arg(path, setIn);
}

QString damageText(const QString &path, qint64 page)
{
    return QStringLiteral("The rekordbox library \"%1\" is damaged: page %2 does not match its checksum. Restore it "
                          "from a backup.")
        .arg(path)
        .arg(page);
}

QByteArray passphrase()
{
    static const QByteArray value = [] {
        const QByteArray fromEnv = qgetenv("QUARNEL_DB_PASSPHRASE");
        if (!fromEnv.isEmpty())
            return fromEnv;
        QFile f(configFile());
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray line = f.readLine(4096).trimmed();
            if (!line.isEmpty())
                return line;
        }
        return QByteArray(kRekordboxPassphrase);
    }();
    return value;
}

Keys deriveKeys(const Salt &salt, const QByteArray &pass)
{
    Keys keys;
    PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()), salt.data(), kSaltSize, kRounds, EVP_sha512(), kKeySize,
                      keys.cipher.data());
    Salt macSalt = salt;
    for (auto &b : macSalt)
        b ^= 0x3a;
    PKCS5_PBKDF2_HMAC(reinterpret_cast<const char *>(keys.cipher.data()), kKeySize, macSalt.data(), kSaltSize,
                      kMacRounds, EVP_sha512(), kKeySize, keys.mac.data());
    return keys;
}

std::shared_ptr<const Keys> keysFor(const Salt &salt)
{
    static std::mutex mutex;
    static std::map<Salt, std::shared_ptr<const Keys>> cache;
    std::lock_guard lock(mutex);
    auto &slot = cache[salt];
    if (!slot)
        slot = std::make_shared<const Keys>(deriveKeys(salt, passphrase()));
    return slot;
}

FileKind probe(const QString &path)
{
    // A look at a library our own connections may hold.
    const KeptFiles::Descriptor file(path);
    const int fd = file.fd();
    struct stat info;
    char head[kSaltSize];
    if (fd < 0 || ::fstat(fd, &info) != 0 || ::pread(fd, head, kSaltSize, 0) != kSaltSize)
        return FileKind::unknown;
    if (std::memcmp(head, kMagic, kSaltSize) == 0)
        return FileKind::plain;
    const qint64 size = info.st_size;
    return size >= kPageSize && size % kPageSize == 0 ? FileKind::encrypted : FileKind::unknown;
}

struct PageCodec::Contexts {
    EVP_CIPHER_CTX *enc = nullptr;
    EVP_CIPHER_CTX *dec = nullptr;
    EVP_MAC *macAlgo = nullptr;
    EVP_MAC_CTX *mac = nullptr;
    ~Contexts()
    {
        EVP_CIPHER_CTX_free(enc);
        EVP_CIPHER_CTX_free(dec);
        EVP_MAC_CTX_free(mac);
        EVP_MAC_free(macAlgo);
    }
};

PageCodec::PageCodec(std::shared_ptr<const Keys> keys) : m_keys(std::move(keys)), m_ctx(std::make_unique<Contexts>())
{
    Contexts &c = *m_ctx;
    c.enc = EVP_CIPHER_CTX_new();
    c.dec = EVP_CIPHER_CTX_new();
    c.macAlgo = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    c.mac = c.macAlgo ? EVP_MAC_CTX_new(c.macAlgo) : nullptr;
    if (!c.enc || !c.dec || !c.mac)
        return;
    char digest[] = "SHA512";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    m_ok = EVP_EncryptInit_ex(c.enc, EVP_aes_256_cbc(), nullptr, m_keys->cipher.data(), nullptr) == 1
           && EVP_DecryptInit_ex(c.dec, EVP_aes_256_cbc(), nullptr, m_keys->cipher.data(), nullptr) == 1
           && EVP_CIPHER_CTX_set_padding(c.enc, 0) == 1 && EVP_CIPHER_CTX_set_padding(c.dec, 0) == 1
           && EVP_MAC_init(c.mac, m_keys->mac.data(), kKeySize, params) == 1;
}

PageCodec::~PageCodec() = default;

bool PageCodec::mac(const std::uint8_t *data, int size, const std::uint8_t *iv, std::uint32_t pageNumber,
                    std::uint8_t *out)
{
    const std::uint8_t number[4] = {std::uint8_t(pageNumber), std::uint8_t(pageNumber >> 8),
                                    std::uint8_t(pageNumber >> 16), std::uint8_t(pageNumber >> 24)};
    size_t length = 0;
    EVP_MAC_CTX *c = m_ctx->mac;
    return EVP_MAC_init(c, nullptr, 0, nullptr) == 1 && EVP_MAC_update(c, data, size_t(size)) == 1
           && EVP_MAC_update(c, iv, kIvSize) == 1 && EVP_MAC_update(c, number, 4) == 1
           && EVP_MAC_final(c, out, &length, kHmacSize) == 1 && length == kHmacSize;
}

bool PageCodec::decrypt(const std::uint8_t *in, std::uint32_t pageNumber, std::uint8_t *out)
{
    if (!m_ok)
        return false;
    const int offset = pageNumber == 1 ? kSaltSize : 0;
    const int size = kPageSize - kReserve - offset;
    std::uint8_t iv[kIvSize];
    std::uint8_t stored[kHmacSize];
    std::memcpy(iv, in + kPageSize - kReserve, kIvSize);
    std::memcpy(stored, in + kPageSize - kHmacSize, kHmacSize);
    std::uint8_t computed[kHmacSize];
    if (!mac(in + offset, size, iv, pageNumber, computed) || CRYPTO_memcmp(computed, stored, kHmacSize) != 0)
        return false;
    int written = 0, tail = 0;
    EVP_CIPHER_CTX *c = m_ctx->dec;
    if (EVP_DecryptInit_ex(c, nullptr, nullptr, nullptr, iv) != 1
        || EVP_DecryptUpdate(c, out + offset, &written, in + offset, size) != 1
        || EVP_DecryptFinal_ex(c, out + offset + written, &tail) != 1 || written + tail != size)
        return false;
    if (pageNumber == 1)
        std::memcpy(out, kMagic, kSaltSize);
    std::memset(out + kPageSize - kReserve, 0, kReserve);
    return true;
}

bool PageCodec::encrypt(const std::uint8_t *in, std::uint32_t pageNumber, const Salt &salt, std::uint8_t *out)
{
    if (!m_ok)
        return false;
    const int offset = pageNumber == 1 ? kSaltSize : 0;
    const int size = kPageSize - kReserve - offset;
    std::uint8_t *iv = out + kPageSize - kReserve;
    if (RAND_bytes(iv, kIvSize) != 1)
        return false;
    int written = 0, tail = 0;
    EVP_CIPHER_CTX *c = m_ctx->enc;
    if (EVP_EncryptInit_ex(c, nullptr, nullptr, nullptr, iv) != 1
        || EVP_EncryptUpdate(c, out + offset, &written, in + offset, size) != 1
        || EVP_EncryptFinal_ex(c, out + offset + written, &tail) != 1 || written + tail != size)
        return false;
    if (pageNumber == 1)
        std::memcpy(out, salt.data(), kSaltSize);
    return mac(out + offset, size, iv, pageNumber, out + kPageSize - kHmacSize);
}

void PlainImage::Free::operator()(std::uint8_t *data) const
{
    sqlite3_free(data);
}

std::expected<PlainImage, QString> decryptFile(const QString &path)
{
    const auto unreadable = [&](const QString &why) {
        return std::unexpected(QStringLiteral("The database \"%1\" could not be read: %2.").arg(path, why));
    };
    const KeptFiles::Descriptor file(path);
    const int fd = file.fd();
    if (fd < 0)
        return unreadable(errorWords(errno));
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return unreadable(errorWords(errno));
    const qint64 size = info.st_size;
    if (size < kPageSize || size % kPageSize != 0)
        return std::unexpected(unlockText(path));
    PlainImage image;
    image.data.reset(static_cast<std::uint8_t *>(sqlite3_malloc64(sqlite3_uint64(size))));
    if (!image.data)
        return std::unexpected(QStringLiteral("There is not enough memory to open \"%1\".").arg(path));
    image.size = size;
    std::uint8_t *data = image.data.get();
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::pread(fd, data + done, size_t(std::min<qint64>(size - done, 1 << 24)), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable(errorWords(errno));
        if (n == 0)
            return unreadable(QStringLiteral("it was cut while it was read"));
        done += n;
    }
    std::memcpy(image.salt.data(), data, kSaltSize);
    auto keys = keysFor(image.salt);
    const qint64 pages = size / kPageSize;
    std::atomic<qint64> firstBad{pages + 1};
    forPages(pages, [&](qint64 first, qint64 end) {
        PageCodec codec(keys);
        for (qint64 p = first; p < end; ++p) {
            if (!codec.decrypt(data + p * kPageSize, std::uint32_t(p + 1), data + p * kPageSize)) {
                qint64 seen = firstBad.load();
                while (p + 1 < seen && !firstBad.compare_exchange_weak(seen, p + 1)) {}
                return;
            }
        }
    });
    if (firstBad.load() == 1)
        return std::unexpected(unlockText(path));
    if (firstBad.load() <= pages)
        return std::unexpected(damageText(path, firstBad.load()));
    image.writeVersion = data[18];
    image.readVersion = data[19];
    data[18] = data[19] = 1;
    return image;
}

std::expected<void, QString> encryptTo(int fd, const std::uint8_t *plain, qint64 size, const Salt &salt,
                                       std::uint8_t writeVersion, std::uint8_t readVersion)
{
    if (size < kPageSize || size % kPageSize != 0 || plain[20] != kReserve
        || ((plain[16] << 8) | plain[17]) != kPageSize)
        return std::unexpected(QStringLiteral("the library's pages are not laid out for encryption"));
    std::uint8_t first[kPageSize];
    std::memcpy(first, plain, kPageSize);
    first[18] = writeVersion;
    first[19] = readVersion;
    const auto keys = keysFor(salt);
    // Each thread encrypts its own pages into a small buffer and writes them at
    // their place in the file.
    constexpr qint64 kBatch = 64;
    std::atomic<bool> failed{false};
    std::atomic<int> writeError{0};
    forPages(size / kPageSize, [&](qint64 begin, qint64 end) {
        PageCodec codec(keys);
        std::vector<std::uint8_t> buffer(size_t(kBatch * kPageSize));
        for (qint64 p = begin; p < end && !failed.load(); p += kBatch) {
            const qint64 count = std::min(kBatch, end - p);
            for (qint64 i = 0; i < count; ++i) {
                const std::uint8_t *source = p + i == 0 ? first : plain + (p + i) * kPageSize;
                if (!codec.encrypt(source, std::uint32_t(p + i + 1), salt, buffer.data() + i * kPageSize)) {
                    failed = true;
                    return;
                }
            }
            if (!writeAt(fd, buffer.data(), count * kPageSize, p * kPageSize)) {
                writeError = errno;
                failed = true;
                return;
            }
#ifdef __linux__
            // The disk starts on these pages now, so the caller's fsync has little left to wait for.
            ::sync_file_range(fd, p * kPageSize, count * kPageSize, SYNC_FILE_RANGE_WRITE);
#endif
        }
    });
    if (const int error = writeError.load(); error != 0)
        return std::unexpected(errorWords(error));
    if (failed)
        return std::unexpected(QStringLiteral("the library could not be encrypted"));
    return {};
}

qint64 firstDamagedPage(const QString &path)
{
    auto bytes = readAll(path);
    if (!bytes || bytes->size() < kPageSize || bytes->size() % kPageSize != 0)
        return -1;
    Salt salt{};
    std::memcpy(salt.data(), bytes->constData(), kSaltSize);
    PageCodec codec(keysFor(salt));
    std::vector<std::uint8_t> page(kPageSize);
    for (qint64 p = 0; p < bytes->size() / kPageSize; ++p) {
        if (!codec.decrypt(reinterpret_cast<const std::uint8_t *>(bytes->constData()) + p * kPageSize,
                           std::uint32_t(p + 1), page.data()))
            return p + 1;
    }
    return 0;
}

std::expected<void, QString> encryptDatabase(const QString &plainPath, const QString &encryptedPath)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(plainPath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::unexpected(QStringLiteral("The database \"%1\" could not be opened.").arg(plainPath));
    }
    // The reserve after the page size: setting the page size resets it.
    int rc = sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA page_size = 4096", nullptr, nullptr, nullptr);
    int reserve = kReserve;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "VACUUM; PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        return std::unexpected(QStringLiteral("The database \"%1\" could not be laid out: %2.").arg(plainPath, error));
    auto plain = readAll(plainPath);
    if (!plain)
        return std::unexpected(plain.error());
    Salt salt{};
    if (RAND_bytes(salt.data(), kSaltSize) != 1)
        return std::unexpected(QStringLiteral("No random salt could be made."));
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(plain->constData());
    const QByteArray target = QFile::encodeName(encryptedPath);
    const QByteArray temp = target + ".encrypting";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::unexpected(QStringLiteral("The file \"%1\" could not be made.").arg(QFile::decodeName(temp)));
    auto written = encryptTo(fd, bytes, plain->size(), salt, bytes[18], bytes[19]);
    if (written && (::fsync(fd) != 0 || ::rename(temp.constData(), target.constData()) != 0))
        written = std::unexpected(errorWords(errno));
    ::close(fd);
    if (!written) {
        ::unlink(temp.constData());
        return std::unexpected(
            QStringLiteral("The database \"%1\" could not be written: %2.").arg(encryptedPath, written.error()));
    }
    return {};
}

} // namespace quarnel::SqlCipher
