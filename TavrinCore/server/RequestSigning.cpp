#include "RequestSigning.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

namespace RequestSigning {

std::optional<Header> Header::parse(const QString &value)
{
    const QStringList pieces = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.first() != version)
        return std::nullopt;
    QHash<QString, QString> items;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype eq = pieces[i].indexOf(QLatin1Char('='));
        if (eq < 0)
            return std::nullopt;
        items.insert(pieces[i].left(eq), pieces[i].mid(eq + 1));
    }
    Header h{items.value(QStringLiteral("kid")), items.value(QStringLiteral("ts")),
             items.value(QStringLiteral("nonce")), items.value(QStringLiteral("sig"))};
    if (h.kid.isEmpty() || h.ts.isEmpty() || h.nonce.isEmpty() || h.sig.isEmpty())
        return std::nullopt;
    return h;
}

QString hexString(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

QString keyID(const QString &token)
{
    return hexString(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256)).left(12);
}

QString canonicalString(const QString &method, const QString &path, const QueryItems &query, const QString &timestamp,
                        const QString &nonce, const QByteArray &body)
{
    // Names compare by their Unicode scalars in composed form; UTF-32 order is that.
    QList<std::pair<std::u32string, QString>> names;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        if (it.key() == QLatin1String("sig"))
            continue;
        const QList<uint> scalars = it.key().normalized(QString::NormalizationForm_C).toUcs4();
        names.append({std::u32string(scalars.cbegin(), scalars.cend()), it.key()});
    }
    std::sort(names.begin(), names.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList items;
    items.reserve(names.size());
    for (const auto &n : names)
        items << n.second + QLatin1Char('=') + query.value(n.second);
    return QStringList{method.toUpper(), path,  items.join(QLatin1Char('&')),
                       timestamp,        nonce, hexString(QCryptographicHash::hash(body, QCryptographicHash::Sha256))}
        .join(QLatin1Char('\n'));
}

QString base64url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString signature(const QString &token, const QString &canonical)
{
    return base64url(QMessageAuthenticationCode::hash(canonical.toUtf8(), token.toUtf8(), QCryptographicHash::Sha256));
}

QString header(const QString &token, const QString &method, const QString &path, const QueryItems &query,
               const QByteArray &body, const QDateTime &now, const QString &nonce)
{
    const QString ts = QString::number(now.toSecsSinceEpoch());
    const QString sig = signature(token, canonicalString(method, path, query, ts, nonce, body));
    return QStringLiteral("v1;kid=%1;ts=%2;nonce=%3;sig=%4").arg(keyID(token), ts, nonce, sig);
}

QString header(const QString &token, const QString &method, const QString &path, const QueryItems &query,
               const QByteArray &body, const QDateTime &now)
{
    QByteArray random(12, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), 3);
    return header(token, method, path, query, body, now, base64url(random));
}

QueryItems signedQuery(const QString &token, const QString &path, const QueryItems &query, const QDateTime &now)
{
    QueryItems q = query;
    const QString exp = QString::number(now.toSecsSinceEpoch() + signedURLLifetime);
    q.insert(QStringLiteral("kid"), keyID(token));
    q.insert(QStringLiteral("exp"), exp);
    q.insert(QStringLiteral("sig"),
             signature(token, canonicalString(QStringLiteral("GET"), path, q, exp, QStringLiteral("-"), {})));
    return q;
}

} // namespace RequestSigning
