#include "RequestVerification.h"

#include <cmath>
#include <cstdlib>

namespace RequestVerification {

namespace {

// A decimal number (fraction and exponent allowed) filling the whole text.
std::optional<double> readNumber(const QString &text)
{
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    char *end = nullptr;
    const double value = std::strtod(bytes.constData(), &end);
    if (end != bytes.constData() + bytes.size() || end == bytes.constData())
        return std::nullopt;
    return value;
}

double seconds(const QDateTime &t)
{
    return double(t.toMSecsSinceEpoch()) / 1000.0;
}

bool hasControl(const QString &s)
{
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace

QString rejectionText(Rejection r)
{
    switch (r) {
    case Rejection::tokenUnknown:
        return QStringLiteral("token_unknown");
    case Rejection::authStale:
        return QStringLiteral("auth_stale");
    case Rejection::authInvalid:
        return QStringLiteral("auth_invalid");
    }
    return {};
}

std::optional<Rejection> Outcome::rejection() const
{
    switch (kind) {
    case Kind::ok:
        return std::nullopt;
    case Kind::unknownKey:
        return Rejection::tokenUnknown;
    case Kind::stale:
        return Rejection::authStale;
    case Kind::invalid:
        return Rejection::authInvalid;
    }
    return std::nullopt;
}

std::optional<QString> token(const QString &kid, const QStringList &tokens)
{
    for (const QString &t : tokens)
        if (RequestSigning::keyID(t) == kid)
            return t;
    return std::nullopt;
}

bool isAmbiguous(const QString &path, const QueryItems &query)
{
    if (hasControl(path))
        return true;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        if (it.key() == QLatin1String("sig"))
            continue;
        for (const QString *s : {&it.key(), &it.value()})
            if (hasControl(*s) || s->contains(QLatin1Char('&')) || s->contains(QLatin1Char('=')))
                return true;
    }
    return false;
}

Outcome verify(const QString &header, const QString &method, const QString &path, const QueryItems &query,
               const QByteArray &body, const QStringList &tokens, const QDateTime &now,
               const std::function<bool(const QString &)> &isNonceFresh)
{
    const auto h = RequestSigning::Header::parse(header);
    if (!h)
        return Outcome::invalid();
    const auto t = token(h->kid, tokens);
    if (!t)
        return Outcome::unknownKey();
    const auto ts = readNumber(h->ts);
    if (!ts)
        return Outcome::invalid();
    const double skew = std::fabs(seconds(now) - *ts);
    if (!std::isfinite(*ts) || !(skew <= double(maxClockSkew)))
        return Outcome::stale();
    if (isAmbiguous(path, query) || hasControl(method))
        return Outcome::invalid();
    const QString expected =
        RequestSigning::signature(*t, RequestSigning::canonicalString(method, path, query, h->ts, h->nonce, body));
    if (!constantTimeEquals(expected, h->sig))
        return Outcome::invalid();
    if (!isNonceFresh || !isNonceFresh(h->nonce))
        return Outcome::stale();
    return Outcome::ok(*t);
}

std::optional<Outcome> verifySignedURL(const QString &path, const QueryItems &query, const QStringList &tokens,
                                       const QDateTime &now)
{
    const auto sig = query.constFind(QStringLiteral("sig"));
    const auto kid = query.constFind(QStringLiteral("kid"));
    const auto exp = query.constFind(QStringLiteral("exp"));
    if (sig == query.cend() || kid == query.cend() || exp == query.cend())
        return std::nullopt;
    const auto t = token(*kid, tokens);
    if (!t)
        return Outcome::unknownKey();
    const auto expiry = readNumber(*exp);
    if (!expiry)
        return Outcome::invalid();
    const double nowS = seconds(now);
    if (!std::isfinite(*expiry) || nowS >= *expiry)
        return Outcome::stale();
    if (*expiry >= nowS + double(RequestSigning::signedURLLifetime + maxClockSkew))
        return Outcome::invalid();
    if (isAmbiguous(path, query))
        return Outcome::invalid();
    const QString expected = RequestSigning::signature(
        *t, RequestSigning::canonicalString(QStringLiteral("GET"), path, query, *exp, QStringLiteral("-"), {}));
    if (!constantTimeEquals(expected, *sig))
        return Outcome::invalid();
    return Outcome::ok(*t);
}

bool constantTimeEquals(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    unsigned char acc = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        acc |= static_cast<unsigned char>(x[i] ^ y[i]);
    return acc == 0;
}

} // namespace RequestVerification
