/*
 * Builds the JSON bodies sent to the server and turns its answers into typed values, without doing
 * any network work itself. Decoding and acceptance are two steps: decodeRegisterResponse() checks
 * only presence and JSON type, then acceptanceFailure() checks ranges and formats through the
 * isValid functions. Pings take another path, from classifyProbe(), which reads status and body,
 * to probeText(). The decoders share object(), so a body that is not a JSON object fails in each
 * of them.
 */
#include "RelayServerAPI.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace RelayServerAPI {

namespace {

QString missing(const QString &key)
{
    return QStringLiteral("The data couldn’t be read because it is missing. (\"%1\")").arg(key);
}

QString wrongType(const QString &key)
{
    return QStringLiteral("The data couldn’t be read because it isn’t in the correct format. (\"%1\")").arg(key);
}

std::optional<QJsonObject> object(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // An array at the top level is valid JSON but is refused too, because the callers look values
    // up by key.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// A JSON number with a whole value that fits 64 bits.
std::optional<qint64> integer(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The bound lies just under 2^53, about 9.007e15, so each whole number that passes is held
    // exactly by a double and the cast cannot overflow. 22.0 passes as 22, while 22.5 is refused.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(d);
}

bool isAsciiLower(QChar c)
{
    return c >= u'a' && c <= u'z';
}
bool isAsciiUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::expected<RegisterResponse, QString> decodeRegisterResponse(const QByteArray &body)
{
    const auto obj = object(body);
    if (!obj)
        return std::unexpected(QStringLiteral("The data couldn’t be read because it isn’t in the correct format."));
    RegisterResponse r;
    // Returns the error text, or none once the value is stored. A JSON null counts as missing
    // rather than as a wrong type.
    const auto text = [&](const char *key, QString &into) -> std::optional<QString> {
        const QString k = QString::fromLatin1(key);
        if (!obj->contains(k) || obj->value(k).isNull())
            return missing(k);
        if (!obj->value(k).isString())
            return wrongType(k);
        into = obj->value(k).toString();
        return std::nullopt;
    };
    const auto number = [&](const char *key, qint64 &into) -> std::optional<QString> {
        const QString k = QString::fromLatin1(key);
        if (!obj->contains(k) || obj->value(k).isNull())
            return missing(k);
        const auto n = integer(obj->value(k));
        if (!n)
            return wrongType(k);
        into = *n;
        return std::nullopt;
    };
    // The braced list runs all seven readers, left to right, before the loop starts, so the order
    // here decides which error is reported. If port is missing and hostKey is a number, the caller
    // hears only about port. A partly filled r is never returned.
    for (const auto &err :
         {text("relayID", r.relayID), number("port", r.port), text("secret", r.secret), text("sshHost", r.sshHost),
          number("sshPort", r.sshPort), text("sshUser", r.sshUser), text("hostKey", r.hostKey)}) {
        if (err)
            return std::unexpected(*err);
    }
    return r;
}

std::optional<Health> decodeHealth(const QByteArray &body)
{
    const auto obj = object(body);
    // ok must be a real JSON boolean: an absent ok or the string "true" gives no result, which
    // differs from a decoded Health whose ok is false.
    if (!obj || !obj->value(QStringLiteral("ok")).isBool())
        return std::nullopt;
    Health h;
    h.ok = obj->value(QStringLiteral("ok")).toBool();
    const QJsonValue key = obj->value(QStringLiteral("hostKey"));
    // An absent or null hostKey leaves the field empty and the answer valid; any other type that
    // is not a string rejects the whole answer.
    if (key.isString())
        h.hostKey = key.toString();
    else if (!key.isUndefined() && !key.isNull())
        return std::nullopt;
    return h;
}

std::optional<QString> decodeServerError(const QByteArray &body)
{
    const auto obj = object(body);
    if (!obj || !obj->value(QStringLiteral("error")).isString())
        return std::nullopt;
    return obj->value(QStringLiteral("error")).toString();
}

std::optional<QString> decodePingApp(const QByteArray &body)
{
    const auto obj = object(body);
    if (!obj || !obj->value(QStringLiteral("app")).isString())
        return std::nullopt;
    return obj->value(QStringLiteral("app")).toString();
}

QByteArray registerBody(const QString &publicKey, const QString &macName, const std::optional<QString> &invite,
                        const std::optional<QString> &secret)
{
    QJsonObject body{{QStringLiteral("pubkey"), publicKey}, {QStringLiteral("macName"), macName}};
    if (invite) {
        // The trimmed code is what gets sent, so spaces pasted around an invite do no harm.
        const QString code = invite->trimmed();
        if (!code.isEmpty())
            body.insert(QStringLiteral("invite"), code);
    }
    // Unlike the invite, the secret is sent untrimmed, exactly as passed in.
    if (secret && !secret->isEmpty())
        body.insert(QStringLiteral("secret"), *secret);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QByteArray unregisterBody(const QString &relayID, const QString &secret)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("relayID"), relayID}, {QStringLiteral("secret"), secret}})
        .toJson(QJsonDocument::Compact);
}

// Never yields unreachable, which is RelayProbe's default kind; a caller has to set that one
// itself.
RelayProbe classifyProbe(std::optional<int> status, const QByteArray &body)
{
    using K = RelayProbe::Kind;
    // Without an HTTP status the code stays 0, which probeText() writes as "http0".
    if (!status)
        return {K::otherStatus, 0};
    switch (*status) {
    case 200:
        // Status 200 alone is not enough, since another service could answer it. The body must
        // name the app in the exact case; otherwise the result reads "http200".
        if (decodePingApp(body) == QStringLiteral("Tavrin"))
            return {K::active, 0};
        return {K::otherStatus, 200};
    case 404:
        return {K::notFound, 0};
    case 502:
    case 503:
    case 504:
        return {K::tunnelDown, 0};
    default:
        return {K::otherStatus, *status};
    }
}

QString probeText(const RelayProbe &probe)
{
    using K = RelayProbe::Kind;
    switch (probe.kind) {
    case K::active:
        return QStringLiteral("active");
    case K::tunnelDown:
        return QStringLiteral("tunnelDown");
    case K::notFound:
        return QStringLiteral("notFound");
    case K::unreachable:
        return QStringLiteral("unreachable");
    case K::otherStatus:
        return QStringLiteral("http") + QString::number(probe.code);
    }
    return {};
}

bool isValidRelayID(const QString &id)
{
    // Counts UTF-8 bytes, not characters; for the ASCII characters allowed below the two are
    // equal.
    if (id.toUtf8().size() != 22)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return isAsciiLower(c) || isAsciiUpper(c) || isAsciiDigit(c) || c == u'_' || c == u'-';
    });
}

bool isValidSSHUser(const QString &user)
{
    if (user.isEmpty() || user.toUtf8().size() > 32)
        return false;
    // The first character is stricter than the rest: no digit, dot or hyphen, so the name cannot
    // look like a command-line option.
    if (!isAsciiLower(user.front()) && user.front() != u'_')
        return false;
    return std::all_of(user.begin(), user.end(), [](QChar c) {
        return isAsciiLower(c) || isAsciiDigit(c) || c == u'_' || c == u'.' || c == u'-';
    });
}

bool isValidSSHHost(const QString &host)
{
    if (host.isEmpty() || host.toUtf8().size() > 253)
        return false;
    if (host.front() == u'-' || host.front() == u'.')
        return false;
    // The colon lets an IPv6 address such as ::1 through; one in square brackets fails.
    return std::all_of(host.begin(), host.end(), [](QChar c) {
        return isAsciiLower(c) || isAsciiUpper(c) || isAsciiDigit(c) || c == u'.' || c == u'-' || c == u':';
    });
}

bool isValidHostKey(const QString &key)
{
    // Empty pieces are kept so that the form is strict: a double space, a trailing space or a
    // comment after the key gives three pieces and fails.
    const QStringList pieces = key.split(u' ', Qt::KeepEmptyParts);
    if (pieces.size() != 2)
        return false;
    static const QStringList types = {QStringLiteral("ssh-ed25519"), QStringLiteral("ecdsa-sha2-nistp256"),
                                      QStringLiteral("ecdsa-sha2-nistp384"), QStringLiteral("ecdsa-sha2-nistp521"),
                                      QStringLiteral("ssh-rsa")};
    if (!types.contains(pieces[0]))
        return false;
    const QString &b64 = pieces[1];
    // Both ends of the range are allowed. Only length and alphabet are tested; the text is not
    // decoded.
    const qsizetype n = b64.toUtf8().size();
    if (n < 32 || n > 1024)
        return false;
    return std::all_of(b64.begin(), b64.end(), [](QChar c) {
        return isAsciiLower(c) || isAsciiUpper(c) || isAsciiDigit(c) || c == u'+' || c == u'/' || c == u'=';
    });
}

// Expects a decoded response and stops at the first failure: port 80 together with a bad host key
// gives "Port".
std::optional<QString> acceptanceFailure(const RegisterResponse &r)
{
    if (!isValidRelayID(r.relayID))
        return QStringLiteral("relayID");
    // The relay port must lie above the system ports 0 to 1023, whereas sshPort below may be one
    // of them, such as 22.
    if (r.port < 1024 || r.port > 65535)
        return QStringLiteral("Port");
    if (!isValidSSHUser(r.sshUser))
        return QStringLiteral("SSH-User");
    if (!isValidSSHHost(r.sshHost))
        return QStringLiteral("SSH-Host");
    if (r.sshPort < 1 || r.sshPort > 65535)
        return QStringLiteral("SSH-Port");
    if (!isValidHostKey(r.hostKey))
        return QStringLiteral("Host-Key");
    return std::nullopt;
}

} // namespace RelayServerAPI
