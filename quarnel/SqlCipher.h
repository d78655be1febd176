#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <expected>
#include <memory>

namespace quarnel {

// rekordbox 6 and 7 keep their library as SQLCipher 4 with its defaults:
// 4096-byte pages, each AES-256-CBC with a random IV and an HMAC-SHA512 in its
// last 80 bytes; page 1 keeps the salt in its first 16 bytes.
namespace SqlCipher {

constexpr int kPageSize = 4096;
constexpr int kSaltSize = 16;
constexpr int kIvSize = 16;
constexpr int kHmacSize = 64;
constexpr int kReserve = kIvSize + kHmacSize; // 80
constexpr int kKeySize = 32;

using Salt = std::array<std::uint8_t, kSaltSize>;

// The two keys of one library; derived once per salt and process.
struct Keys {
    std::array<std::uint8_t, kKeySize> cipher{};
    std::array<std::uint8_t, kKeySize> mac{};
};

// The bridge's passphrase: $QUARNEL_DB_PASSPHRASE, else the first line of
// $XDG_CONFIG_HOME/quarnel/passphrase, else rekordbox's own. Never printed.
[[nodiscard]] QByteArray passphrase();
// Derived keys for a salt under passphrase(); cached, so the slow derivation
// runs once per command.
[[nodiscard]] std::shared_ptr<const Keys> keysFor(const Salt &salt);
[[nodiscard]] Keys deriveKeys(const Salt &salt, const QByteArray &passphrase);

enum class FileKind { plain, encrypted, unknown };
// Plain SQLite files start with their magic text; anything else that is a run of
// whole pages is taken for an encrypted library.
[[nodiscard]] FileKind probe(const QString &path);

// The sentences for a passphrase that does not open page 1, and a damaged page.
[[nodiscard]] QString unlockText(const QString &path);
[[nodiscard]] QString damageText(const QString &path, qint64 page);

// Encrypts and decrypts single pages; one per thread (it keeps OpenSSL contexts).
class PageCodec
{
public:
    explicit PageCodec(std::shared_ptr<const Keys> keys);
    ~PageCodec();
    PageCodec(const PageCodec &) = delete;
    PageCodec &operator=(const PageCodec &) = delete;

    [[nodiscard]] bool ok() const { return m_ok; }
    // Checks the page's HMAC, then decrypts it into `out` (may be `in`): page 1
    // gets SQLite's magic in place of the salt; the reserved tail is zeroed.
    [[nodiscard]] bool decrypt(const std::uint8_t *in, std::uint32_t pageNumber, std::uint8_t *out);
    // Encrypts a plain page with a fresh IV; page 1 gets `salt` in front.
    [[nodiscard]] bool encrypt(const std::uint8_t *in, std::uint32_t pageNumber, const Salt &salt, std::uint8_t *out);

private:
    bool mac(const std::uint8_t *data, int size, const std::uint8_t *iv, std::uint32_t pageNumber, std::uint8_t *out);

    std::shared_ptr<const Keys> m_keys;
    struct Contexts;
    std::unique_ptr<Contexts> m_ctx;
    bool m_ok = false;
};

// A whole library decrypted into memory, pages checked; the header's journal
// bytes are set to rollback mode so SQLite opens it without a -wal file. The
// pages are decrypted where they were read, in memory from sqlite3_malloc64,
// so sqlite3_deserialize can take them over (release()) without a copy.
struct PlainImage {
    struct Free {
        void operator()(std::uint8_t *data) const;
    };
    std::unique_ptr<std::uint8_t, Free> data;
    qint64 size = 0;
    Salt salt{};
    std::uint8_t writeVersion = 1, readVersion = 1; // header bytes 18 and 19 as stored

    [[nodiscard]] QByteArrayView bytes() const { return {data.get(), size}; }
};
[[nodiscard]] std::expected<PlainImage, QString> decryptFile(const QString &path);
// Encrypts a plain image page by page (fresh IVs) into the file open at `fd`,
// from its start, a few pages at a time, so no second image is ever held. The
// header's journal bytes are put back to `writeVersion`/`readVersion`. A
// failure is a clause: "the disk is full", or why.
[[nodiscard]] std::expected<void, QString> encryptTo(int fd, const std::uint8_t *plain, qint64 size, const Salt &salt,
                                                     std::uint8_t writeVersion, std::uint8_t readVersion);

// Page number (1-based) of the first page of an encrypted file whose HMAC fails,
// 0 when all are intact; -1 when the file cannot be read.
[[nodiscard]] qint64 firstDamagedPage(const QString &path);

// Rewrites a plain SQLite file in the layout rekordbox keeps (4096-byte pages,
// 80 reserved bytes, WAL in the header), then writes it encrypted under a new
// salt to `encryptedPath`. For the demo library and tests.
[[nodiscard]] std::expected<void, QString> encryptDatabase(const QString &plainPath, const QString &encryptedPath);

} // namespace SqlCipher

} // namespace quarnel
