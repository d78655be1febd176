#pragma once

#include "RequestSigning.h"

#include <QStringList>
#include <functional>
#include <optional>

// The server side of request signing: checks a signed header or a signed audio
// URL against the paired tokens. Stateless; the nonce memory is the caller's.
namespace RequestVerification {

constexpr qint64 maxClockSkew = 300; // seconds

enum class Rejection { tokenUnknown, authStale, authInvalid };
[[nodiscard]] QString rejectionText(Rejection r); // "token_unknown", ...

struct Outcome {
    enum class Kind { ok, unknownKey, stale, invalid };
    Kind kind = Kind::invalid;
    QString token; // the stored token that signed, for ok

    [[nodiscard]] static Outcome ok(const QString &token) { return {Kind::ok, token}; }
    [[nodiscard]] static Outcome unknownKey() { return {Kind::unknownKey, {}}; }
    [[nodiscard]] static Outcome stale() { return {Kind::stale, {}}; }
    [[nodiscard]] static Outcome invalid() { return {Kind::invalid, {}}; }
    [[nodiscard]] std::optional<Rejection> rejection() const;
    bool operator==(const Outcome &) const = default;
};

// The first stored token whose key id equals `kid`.
[[nodiscard]] std::optional<QString> token(const QString &kid, const QStringList &tokens);

[[nodiscard]] Outcome verify(const QString &header, const QString &method, const QString &path, const QueryItems &query,
                             const QByteArray &body, const QStringList &tokens, const QDateTime &now,
                             const std::function<bool(const QString &)> &isNonceFresh);

// Nothing when the query lacks "sig", "kid" or "exp" (not a signed URL).
[[nodiscard]] std::optional<Outcome> verifySignedURL(const QString &path, const QueryItems &query,
                                                     const QStringList &tokens, const QDateTime &now);

// Compares the UTF-8 bytes without stopping at the first difference.
[[nodiscard]] bool constantTimeEquals(const QString &a, const QString &b);

// A path or query whose canonical string could stand for another request:
// control characters anywhere, "&" or "=" inside a query name or value.
[[nodiscard]] bool isAmbiguous(const QString &path, const QueryItems &query);

} // namespace RequestVerification

// Whether a client may still send the plain token to a server.
namespace LegacyTokenPolicy {
constexpr int signingProtocolVersion = 3;
[[nodiscard]] inline bool allowsLegacyToken(const QString &scheme, int serverProto, bool override)
{
    return scheme == QLatin1String("http") && (override || serverProto < signingProtocolVersion);
}
} // namespace LegacyTokenPolicy
