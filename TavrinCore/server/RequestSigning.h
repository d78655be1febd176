#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

using QueryItems = QHash<QString, QString>;

// The signing side of the companion API: a paired device signs each request
// with HMAC-SHA256 keyed by its token and names the token by a short key id.
namespace RequestSigning {

inline const QString headerName = QStringLiteral("X-Tavrin-Auth");
inline const QString version = QStringLiteral("v1");
constexpr qint64 signedURLLifetime = 21600; // seconds

// The parsed value of the X-Tavrin-Auth header.
struct Header {
    QString kid;
    QString ts;
    QString nonce;
    QString sig;
    bool operator==(const Header &) const = default;

    // "v1;kid=...;ts=...;nonce=...;sig=..."; nothing when unreadable.
    [[nodiscard]] static std::optional<Header> parse(const QString &value);
};

// 64 lower-case hex characters of a digest.
[[nodiscard]] QString hexString(const QByteArray &digest);
// The first 12 hex characters of the SHA-256 of the token's UTF-8 bytes.
[[nodiscard]] QString keyID(const QString &token);
// Six lines: method, path, sorted query without "sig", timestamp, nonce, body digest.
[[nodiscard]] QString canonicalString(const QString &method, const QString &path, const QueryItems &query,
                                      const QString &timestamp, const QString &nonce, const QByteArray &body);
// base64url (no padding) of HMAC-SHA256(token, canonical).
[[nodiscard]] QString signature(const QString &token, const QString &canonical);
[[nodiscard]] QString base64url(const QByteArray &bytes);

// Client side: the header value for one request, and the query of a signed audio URL.
[[nodiscard]] QString header(const QString &token, const QString &method, const QString &path, const QueryItems &query,
                             const QByteArray &body, const QDateTime &now);
// As header(), with a given nonce (tests, golden vectors).
[[nodiscard]] QString header(const QString &token, const QString &method, const QString &path, const QueryItems &query,
                             const QByteArray &body, const QDateTime &now, const QString &nonce);
[[nodiscard]] QueryItems signedQuery(const QString &token, const QString &path, const QueryItems &query,
                                     const QDateTime &now);

} // namespace RequestSigning
