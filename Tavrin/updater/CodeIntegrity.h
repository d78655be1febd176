#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <expected>
#include <optional>

// The signature of a bundle: a manifest of every file (path, size, SHA-256,
// mode) and symlink (target), signed with Ed25519 by the maker's key. The
// public key is pinned in the running build; a download, a setting or the
// environment never supplies it.
namespace CodeIntegrity {

inline constexpr const char *manifestPath = "share/tavrin/bundle-manifest.json";
inline constexpr const char *signaturePath = "share/tavrin/bundle-manifest.sig";
inline constexpr const char *bundleIdentifier = "com.tavrin.mac";

struct Outcome {
    enum class Kind { invalid, skipped, valid };
    Kind kind = Kind::skipped;
    QString detail; // what failed, for the log
    bool operator==(const Outcome &) const = default;
};

struct Manifest {
    struct File {
        QString path;
        qint64 size = 0;
        QString sha256;
        int mode = 0;
        bool operator==(const File &) const = default;
    };
    struct Link {
        QString path;
        QString target;
        bool operator==(const Link &) const = default;
    };
    QString identifier;
    QString version;
    QString build;
    QList<File> files;
    QList<Link> symlinks;

    [[nodiscard]] QByteArray toJson() const;
    [[nodiscard]] static std::optional<Manifest> fromJson(const QByteArray &bytes);
};

// The key this build was made with (raw 32 bytes); empty in a developer build.
[[nodiscard]] QByteArray builtInPublicKey();
// The key's 10-character id: the first ten upper-case hex digits of its SHA-256.
[[nodiscard]] QString keyIdentifier(const QByteArray &publicKey);
// The trimmed id when it is exactly ten of A-Z and 0-9, else nothing.
[[nodiscard]] std::optional<QString> teamRequirement(const std::optional<QString> &teamID);

// The manifest as the bundle carries it, not yet proven.
[[nodiscard]] std::optional<Manifest> readManifest(const QString &bundle);

// How far a check reads the files: their contents (every SHA-256), or only
// their structure (names, sizes, modes, links) for a bundle whose contents
// were proven before and that a later step proves again.
enum class Depth { contents, structure };

// Proves the bundle: the requirement names `publicKey`, the signature over the
// manifest holds, the identifier matches, and the tree is exactly the manifest
// (no extra, missing or changed file, no special file, no setuid, no symlink
// leaving the bundle). Without a requirement: skipped.
[[nodiscard]] Outcome check(const QString &bundle, const std::optional<QString> &identifier,
                            const std::optional<QString> &requirement, const QByteArray &publicKey,
                            Depth depth = Depth::contents);

// The install script's check of a copied version against `publicKey`: the exit
// status 0 when it holds, 3 without a key, 4 when the key id differs, else 1;
// the reason goes to standard error.
[[nodiscard]] int verifyCommand(const QString &bundle, const QString &requirement, const QByteArray &publicKey);

// The maker's side: the manifest of a bundle as it lies on disk, and its signature.
[[nodiscard]] std::expected<Manifest, QString> describe(const QString &bundle, const QString &version,
                                                        const QString &build);
[[nodiscard]] std::expected<QByteArray, QString> sign(const QByteArray &message, const QByteArray &privateKey);
// Writes the manifest and its signature into the bundle.
[[nodiscard]] std::expected<void, QString> signBundle(const QString &bundle, const QString &version,
                                                      const QString &build, const QByteArray &privateKey);
// A fresh key pair (raw 32-byte private and public keys), for tests and the signing tool.
[[nodiscard]] std::pair<QByteArray, QByteArray> generateKeyPair();
[[nodiscard]] QByteArray publicKeyOf(const QByteArray &privateKey);

// Streaming SHA-256 in 1 MiB chunks, lower-case hex; nothing when unreadable.
[[nodiscard]] std::expected<QString, QString> fileSHA256(const QString &path);

} // namespace CodeIntegrity
