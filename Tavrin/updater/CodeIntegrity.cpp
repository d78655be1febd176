/*
 * Signs a bundle folder and proves later that it is unchanged. Signing lists each file and link in
 * a JSON manifest and signs its bytes with Ed25519. Checking goes the other way: the key must
 * match the required identifier, the signature must fit the manifest bytes, and then the folder is
 * compared with the manifest in both directions, so missing, changed and added files are found.
 * Both sides use the same tree walk and the same file digest, so a change to either affects
 * bundles that are already signed.
 */
#include "CodeIntegrity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace CodeIntegrity {

namespace {

// Bounds the memory a manifest can take, since it is read whole before its signature is checked.
constexpr qint64 maxManifestBytes = 16 * 1024 * 1024;

// Reads a whole file of at most limit bytes. Links, folders and devices give nothing, because
// lstat looks at the entry itself and not at what it points to.
std::optional<QByteArray> readSmallRegularFile(const QString &path, qint64 limit)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit)
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than allowed is asked for, so a file that grew after lstat is noticed: with a
    // limit of 64, a read of 65 bytes is refused.
    QByteArray bytes = f.read(limit + 1);
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

// The path a relative link target names, lexically, from the bundle root; nothing
// when it climbs above the root or is absolute.
std::optional<QString> resolvedInside(const QString &linkPath, const QString &target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList parts = linkPath.split(QLatin1Char('/'));
    // A relative target starts from the folder of the link, so the link's own name is dropped. For
    // lib/a with the target ../share/b, lib remains, the two dots remove it, and share/b is the
    // result. With ../../b the second step finds nothing left to remove and the link is refused.
    parts.removeLast();
    for (const QString &piece : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("."))
            continue;
        if (piece == QLatin1String("..")) {
            if (parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
        } else {
            parts << piece;
        }
    }
    return parts.join(QLatin1Char('/'));
}

// Gives the target exactly as stored, which is the text the manifest compares.
QString readLinkRaw(const QString &path)
{
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    // readlink does not report a cut-off target, so a completely filled buffer is taken as too
    // long. The empty result is then refused by resolvedInside() during a check.
    if (n < 0 || n >= buffer.size())
        return {};
    return QFile::decodeName(buffer.left(n));
}

// The type starts as special, so whatever walk() does not recognise, such as a socket or pipe,
// keeps it and is refused later.
struct TreeEntry {
    enum class Type { file, link, dir, special } type = Type::special;
    qint64 size = 0;
    int mode = 0;
    QString target;
};

// Every entry below root, not following links; relative paths.
bool walk(const QString &root, const QString &relative, std::map<QString, TreeEntry> &out, QString &error)
{
    const QString folder = relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
    // QDir::System is needed to list broken links and special files too. Without it they would go
    // unnoticed in a check.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString rel = relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
        const QString full = root + QLatin1Char('/') + rel;
        struct stat st {};
        if (::lstat(QFile::encodeName(full).constData(), &st) != 0) {
            error = QStringLiteral("unreadable ") + rel;
            return false;
        }
        TreeEntry e;
        // Keeps the permission bits together with setuid, setgid and sticky, but drops the file
        // type.
        e.mode = int(st.st_mode & 07777);
        if (S_ISREG(st.st_mode)) {
            e.type = TreeEntry::Type::file;
            e.size = st.st_size;
        } else if (S_ISLNK(st.st_mode)) {
            e.type = TreeEntry::Type::link;
            e.target = readLinkRaw(full);
        } else if (S_ISDIR(st.st_mode)) {
            e.type = TreeEntry::Type::dir;
        }
        out[rel] = e;
        // Only real folders are entered. A link to a folder was recorded as a link above, so a
        // link that points back up cannot cause an endless walk.
        if (e.type == TreeEntry::Type::dir && !walk(root, rel, out, error))
            return false;
    }
    return true;
}

// These two files cannot be part of the manifest: it cannot contain its own digest, and the
// signature is made after it.
bool isOwnSignatureFile(const QString &rel)
{
    return rel == QLatin1String(manifestPath) || rel == QLatin1String(signaturePath);
}

// Gives null when OpenSSL does not accept the bytes. The caller owns the key and has to free it.
EVP_PKEY *rawKey(int type, const QByteArray &key, bool isPrivate)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(key.constData());
    return isPrivate ? EVP_PKEY_new_raw_private_key(type, nullptr, bytes, size_t(key.size()))
                     : EVP_PKEY_new_raw_public_key(type, nullptr, bytes, size_t(key.size()));
}

bool verifySignature(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey)
{
    // Ed25519 has fixed lengths: 32 bytes for the public key and 64 for the signature.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    EVP_PKEY *key = rawKey(EVP_PKEY_ED25519, publicKey, false);
    if (!key)
        return false;
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // No digest is named because Ed25519 does its own hashing, and it therefore takes the message
    // in one call.
    bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1
              && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(signature.constData()),
                                  size_t(signature.size()),
                                  reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
                     == 1;
    // Both free functions accept null, so this also holds when the context could not be created.
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

// These bytes are what gets signed. Adding or renaming a field here also needs a matching change
// in fromJson().
QByteArray Manifest::toJson() const
{
    QJsonArray fileArray, linkArray;
    // JSON has no octal numbers, so a mode appears in decimal: 0755 is written as 493. The size
    // goes through a double, which is exact up to 2^53 bytes.
    for (const File &f : files)
        fileArray.append(QJsonObject{{QStringLiteral("path"), f.path},
                                     {QStringLiteral("size"), double(f.size)},
                                     {QStringLiteral("sha256"), f.sha256},
                                     {QStringLiteral("mode"), f.mode}});
    for (const Link &l : symlinks)
        linkArray.append(QJsonObject{{QStringLiteral("path"), l.path}, {QStringLiteral("target"), l.target}});
    const QJsonObject o{{QStringLiteral("identifier"), identifier},
                        {QStringLiteral("version"), version},
                        {QStringLiteral("build"), build},
                        {QStringLiteral("files"), fileArray},
                        {QStringLiteral("symlinks"), linkArray}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// One malformed entry makes the whole manifest unusable, so no file is silently left out of the
// check.
std::optional<Manifest> Manifest::fromJson(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // Only these three fields are required. A missing build becomes an empty text and missing
    // symlinks an empty list.
    if (!o.value(QLatin1String("identifier")).isString() || !o.value(QLatin1String("version")).isString()
        || !o.value(QLatin1String("files")).isArray())
        return std::nullopt;
    Manifest m;
    m.identifier = o.value(QLatin1String("identifier")).toString();
    m.version = o.value(QLatin1String("version")).toString();
    m.build = o.value(QLatin1String("build")).toString();
    for (const QJsonValue &v : o.value(QLatin1String("files")).toArray()) {
        // A value that is not an object becomes an empty one here, and the type checks below then
        // refuse it.
        const QJsonObject f = v.toObject();
        if (!f.value(QLatin1String("path")).isString() || !f.value(QLatin1String("sha256")).isString()
            || !f.value(QLatin1String("size")).isDouble() || !f.value(QLatin1String("mode")).isDouble())
            return std::nullopt;
        m.files.append({f.value(QLatin1String("path")).toString(), qint64(f.value(QLatin1String("size")).toDouble()),
                        f.value(QLatin1String("sha256")).toString(), f.value(QLatin1String("mode")).toInt()});
    }
    for (const QJsonValue &v : o.value(QLatin1String("symlinks")).toArray()) {
        const QJsonObject l = v.toObject();
        if (!l.value(QLatin1String("path")).isString() || !l.value(QLatin1String("target")).isString())
            return std::nullopt;
        m.symlinks.append({l.value(QLatin1String("path")).toString(), l.value(QLatin1String("target")).toString()});
    }
    return m;
}

// The public key set at build time, or an empty array when none was set or it does not decode to
// 32 bytes. Callers therefore have just one case to handle for a missing key.
QByteArray builtInPublicKey()
{
#ifdef TAVRIN_UPDATE_PUBLIC_KEY
    const QByteArray key = QByteArray::fromBase64(QByteArrayLiteral(TAVRIN_UPDATE_PUBLIC_KEY));
    return key.size() == 32 ? key : QByteArray();
#else
    return {};
#endif
}

// The first ten hex digits of the key's SHA-256 in capitals, which is the form teamRequirement()
// accepts. check() compares the two to tie a key to its team identifier.
QString keyIdentifier(const QByteArray &publicKey)
{
    if (publicKey.isEmpty())
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(publicKey, QCryptographicHash::Sha256).toHex().toUpper().left(10));
}

// Gives the identifier without surrounding spaces, or nothing unless it is ten characters from A
// to Z and 0 to 9. Small letters are refused and not converted: AB12CD34EF passes, ab12cd34ef does
// not.
std::optional<QString> teamRequirement(const std::optional<QString> &teamID)
{
    if (!teamID)
        return std::nullopt;
    const QString id = teamID->trimmed();
    if (id.size() != 10)
        return std::nullopt;
    for (QChar c : id)
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return std::nullopt;
    return id;
}

// Reads the manifest without looking at the signature. Its values are claims until check() has
// succeeded for the same bundle.
std::optional<Manifest> readManifest(const QString &bundle)
{
    const auto bytes = readSmallRegularFile(bundle + QLatin1Char('/') + QLatin1String(manifestPath), maxManifestBytes);
    return bytes ? Manifest::fromJson(*bytes) : std::nullopt;
}

// Reads in pieces of 1 MiB, so memory use does not depend on the size of the file. The digest is
// in small hex letters, and callers compare it as text, so the expected value must have the same
// form.
std::expected<QString, QString> fileSHA256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::unexpected(f.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (;;) {
        const QByteArray chunk = f.read(1024 * 1024);
        if (chunk.isEmpty()) {
            // An empty read means either the end or an error. Without this question a failed read
            // would give the digest of just the first part.
            if (f.error() != QFileDevice::NoError)
                return std::unexpected(f.errorString());
            break;
        }
        hash.addData(chunk);
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Goes from the key to the signature to the files, and stops at the first difference. The detail
// names the group of the failure and often the path. The manifest is parsed only after its bytes
// have passed the signature check, so what it says about the files can be relied on from there.
Outcome check(const QString &bundle, const std::optional<QString> &identifier,
              const std::optional<QString> &requirement, const QByteArray &publicKey, Depth depth)
{
    const auto invalid = [](const QString &what) { return Outcome{Outcome::Kind::invalid, what}; };
    // Skipped is its own outcome and not a success. Callers have to treat it as unproven, as
    // verifyBundle() does.
    if (!requirement)
        return {Outcome::Kind::skipped, {}};
    if (publicKey.size() != 32)
        return invalid(QStringLiteral("requirement:no key"));
    // A signature made with some other key pair would fit that pair's public key, so the key
    // itself must first match the required identifier.
    if (keyIdentifier(publicKey) != *requirement)
        return invalid(QStringLiteral("requirement:key id"));
    // The bytes are kept and used for both the signature and the parsing. Reading the file a
    // second time could give other contents than those that were proven.
    const auto manifestBytes =
        readSmallRegularFile(bundle + QLatin1Char('/') + QLatin1String(manifestPath), maxManifestBytes);
    // A longer file is refused while reading, a shorter one by the length test in
    // verifySignature().
    const auto signature = readSmallRegularFile(bundle + QLatin1Char('/') + QLatin1String(signaturePath), 64);
    if (!manifestBytes || !signature)
        return invalid(QStringLiteral("static:no signature"));
    if (!verifySignature(*manifestBytes, *signature, publicKey))
        return invalid(QStringLiteral("validity:signature"));
    const auto manifest = Manifest::fromJson(*manifestBytes);
    if (!manifest)
        return invalid(QStringLiteral("static:manifest"));
    if (identifier && manifest->identifier != *identifier)
        return invalid(QStringLiteral("requirement:identifier"));

    std::map<QString, TreeEntry> tree;
    QString walkError;
    struct stat rootStat {};
    // lstat makes a link in place of the bundle folder fail, even if it leads to a proper bundle.
    if (::lstat(QFile::encodeName(bundle).constData(), &rootStat) != 0 || !S_ISDIR(rootStat.st_mode))
        return invalid(QStringLiteral("static:not a folder"));
    if (!walk(bundle, {}, tree, walkError))
        return invalid(QStringLiteral("validity:") + walkError);

    // First direction: each listed file and link must be on disk as described. The paths are
    // collected for the opposite direction further down.
    QSet<QString> listed;
    for (const Manifest::File &f : manifest->files) {
        listed.insert(f.path);
        const auto it = tree.find(f.path);
        if (it == tree.end() || it->second.type != TreeEntry::Type::file)
            return invalid(QStringLiteral("validity:missing ") + f.path);
        // Refused on either side, so even a signed manifest cannot bring in a program that runs
        // with another user's rights.
        if ((f.mode & (S_ISUID | S_ISGID)) || (it->second.mode & (S_ISUID | S_ISGID)))
            return invalid(QStringLiteral("validity:setuid ") + f.path);
        // The mode must match exactly: a file listed as 0755 but found as 0775 counts as changed.
        if (it->second.size != f.size || it->second.mode != f.mode)
            return invalid(QStringLiteral("validity:changed ") + f.path);
        // At this depth presence, type, size and mode have been compared, and the contents are not
        // read. This keeps the check short when the app is about to quit.
        if (depth == Depth::structure)
            continue;
        const auto digest = fileSHA256(bundle + QLatin1Char('/') + f.path);
        if (!digest || *digest != f.sha256)
            return invalid(QStringLiteral("validity:changed ") + f.path);
    }
    for (const Manifest::Link &l : manifest->symlinks) {
        listed.insert(l.path);
        const auto it = tree.find(l.path);
        if (it == tree.end() || it->second.type != TreeEntry::Type::link || it->second.target != l.target)
            return invalid(QStringLiteral("validity:changed link ") + l.path);
        // A link may match the manifest word for word and still lead out of the bundle, so its
        // target is tested separately.
        if (!resolvedInside(l.path, l.target))
            return invalid(QStringLiteral("validity:link leaves bundle ") + l.path);
    }
    // Second direction: what is on disk must also be listed. Folders are left out of that because
    // the manifest does not name them, but their mode bits are still examined.
    for (const auto &[path, entry] : tree) {
        if (entry.type == TreeEntry::Type::special)
            return invalid(QStringLiteral("validity:special file ") + path);
        if (entry.type == TreeEntry::Type::dir) {
            if (entry.mode & (S_ISUID | S_ISGID))
                return invalid(QStringLiteral("validity:setuid ") + path);
            continue;
        }
        if (!listed.contains(path) && !isOwnSignatureFile(path))
            return invalid(QStringLiteral("validity:extra ") + path);
    }
    return {Outcome::Kind::valid, {}};
}

// Does the check for the command line and gives its exit code: 0 for valid, 1 for a bundle that
// fails, 3 for a build without a key, 4 for a key that does not match the requirement. The reason
// goes to stderr.
int verifyCommand(const QString &bundle, const QString &requirement, const QByteArray &publicKey)
{
    if (publicKey.isEmpty()) {
        std::fprintf(stderr, "refused: this build has no signing key\n");
        return 3;
    }
    // check() would also refuse this, but as an invalid bundle with code 1. Testing it here keeps
    // the two cases apart.
    if (requirement.isEmpty() || keyIdentifier(publicKey) != requirement) {
        std::fprintf(stderr, "refused: key id differs\n");
        return 4;
    }
    const auto outcome = check(bundle, QString::fromLatin1(bundleIdentifier), requirement, publicKey);
    if (outcome.kind != Outcome::Kind::valid) {
        std::fprintf(stderr, "invalid: %s\n", qPrintable(outcome.detail));
        return 1;
    }
    return 0;
}

// Builds the manifest from what is on disk now. The map is sorted by path, so the same tree gives
// the same order of entries each time.
std::expected<Manifest, QString> describe(const QString &bundle, const QString &version, const QString &build)
{
    std::map<QString, TreeEntry> tree;
    QString error;
    if (!walk(bundle, {}, tree, error))
        return std::unexpected(error);
    Manifest m{QString::fromLatin1(bundleIdentifier), version, build, {}, {}};
    for (const auto &[path, entry] : tree) {
        // Files from an earlier signing are passed over, so a bundle can be signed again.
        if (isOwnSignatureFile(path))
            continue;
        switch (entry.type) {
        case TreeEntry::Type::file: {
            const auto digest = fileSHA256(bundle + QLatin1Char('/') + path);
            if (!digest)
                return std::unexpected(path + QStringLiteral(": ") + digest.error());
            m.files.append({path, entry.size, *digest, entry.mode});
            break;
        }
        case TreeEntry::Type::link:
            m.symlinks.append({path, entry.target});
            break;
        case TreeEntry::Type::dir:
            break;
        case TreeEntry::Type::special:
            // check() refuses such entries, so a bundle with one is stopped before it is signed.
            return std::unexpected(QStringLiteral("special file ") + path);
        }
    }
    return m;
}

// Gives the 64 raw bytes of the signature, or an error when the key does not have 32 bytes or
// OpenSSL fails.
std::expected<QByteArray, QString> sign(const QByteArray &message, const QByteArray &privateKey)
{
    EVP_PKEY *key = privateKey.size() == 32 ? rawKey(EVP_PKEY_ED25519, privateKey, true) : nullptr;
    if (!key)
        return std::unexpected(QStringLiteral("not an Ed25519 private key"));
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    QByteArray signature(64, '\0');
    // Passed in as the room available and returned as the length written, which is why it is
    // tested again at the end.
    size_t length = size_t(signature.size());
    const bool ok =
        ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(signature.data()), &length,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
               == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    if (!ok || length != 64)
        return std::unexpected(QStringLiteral("signing failed"));
    return signature;
}

// Describes the bundle, signs the manifest and writes both files into it. A change to the bundle
// after this call makes check() fail.
std::expected<void, QString> signBundle(const QString &bundle, const QString &version, const QString &build,
                                        const QByteArray &privateKey)
{
    const auto manifest = describe(bundle, version, build);
    if (!manifest)
        return std::unexpected(manifest.error());
    // The same bytes are signed and written. Producing the JSON a second time for the file would
    // tie the signature to two outputs being identical.
    const QByteArray bytes = manifest->toJson();
    const auto signature = sign(bytes, privateKey);
    if (!signature)
        return std::unexpected(signature.error());
    // Making the folder after the description does no harm, as the manifest holds no folders.
    if (!QDir().mkpath(bundle + QStringLiteral("/share/tavrin")))
        return std::unexpected(QStringLiteral("cannot create share/tavrin"));
    for (const auto &[name, data] : {std::pair{manifestPath, bytes}, std::pair{signaturePath, *signature}}) {
        QFile f(bundle + QLatin1Char('/') + QLatin1String(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
            return std::unexpected(f.errorString());
    }
    return {};
}

// The private key comes first and the public key second, both as the raw 32 bytes that sign() and
// check() take.
std::pair<QByteArray, QByteArray> generateKeyPair()
{
    EVP_PKEY *key = nullptr;
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    QByteArray priv(32, '\0'), pub(32, '\0');
    size_t privLength = 32, pubLength = 32;
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_keygen(ctx, &key) == 1) {
        EVP_PKEY_get_raw_private_key(key, reinterpret_cast<unsigned char *>(priv.data()), &privLength);
        EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(pub.data()), &pubLength);
    }
    EVP_PKEY_free(key);
    EVP_PKEY_CTX_free(ctx);
    return {priv, pub};
}

// Derives the public key from a raw private one, so it need not be stored beside it. The result is
// empty when the private key has the wrong length or is not accepted.
QByteArray publicKeyOf(const QByteArray &privateKey)
{
    EVP_PKEY *key = privateKey.size() == 32 ? rawKey(EVP_PKEY_ED25519, privateKey, true) : nullptr;
    QByteArray pub(32, '\0');
    size_t length = 32;
    const bool ok =
        key && EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(pub.data()), &length) == 1;
    EVP_PKEY_free(key);
    return ok ? pub : QByteArray();
}

} // namespace CodeIntegrity
