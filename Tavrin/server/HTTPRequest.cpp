#include "HTTPRequest.h"

#include <QStringDecoder>
#include <limits>

namespace {

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QStringView trimmedSpacesTabs(QStringView s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && (s[a] == u' ' || s[a] == u'\t'))
        ++a;
    while (b > a && (s[b - 1] == u' ' || s[b - 1] == u'\t'))
        --b;
    return s.sliced(a, b - a);
}

} // namespace

std::optional<QString> HTTPRequest::header(const QString &name) const
{
    const auto it = headers.constFind(name.toLower());
    if (it == headers.cend())
        return std::nullopt;
    return *it;
}

std::optional<QString> HTTPRequest::percentDecoded(QStringView text)
{
    if (!text.contains(u'%'))
        return text.toString();
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype pct = text.indexOf(u'%', i);
        bytes.append(text.sliced(i, (pct < 0 ? text.size() : pct) - i).toUtf8());
        if (pct < 0)
            break;
        if (pct + 2 >= text.size())
            return std::nullopt;
        const int hi = hexDigit(text[pct + 1]);
        const int lo = hexDigit(text[pct + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.append(char(hi * 16 + lo));
        i = pct + 3;
    }
    return strictUtf8(bytes);
}

std::optional<qint64> HTTPRequest::decimalInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the 64-bit minimum fits.
    qint64 value = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9')
            return std::nullopt;
        const int d = c - '0';
        if (value < (min + d) / 10)
            return std::nullopt;
        value = value * 10 - d;
    }
    if (negative)
        return value;
    if (value == min)
        return std::nullopt;
    return -value;
}

std::expected<std::optional<HTTPRequest::Head>, HTTPParseError> HTTPRequest::parse(QByteArrayView buffer)
{
    const qsizetype end = buffer.indexOf(QByteArrayView("\r\n\r\n"));
    if (end < 0) {
        if (buffer.size() > maxHeadBytes)
            return std::unexpected(HTTPParseError::headTooLarge);
        return std::optional<Head>();
    }
    // Also a head that arrived whole in one read.
    if (end + 4 > maxHeadBytes)
        return std::unexpected(HTTPParseError::headTooLarge);
    const auto text = strictUtf8(buffer.first(end));
    if (!text)
        return std::unexpected(HTTPParseError::malformed);

    const QList<QStringView> lines = QStringView(*text).split(u"\r\n");
    const QList<QStringView> parts = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return std::unexpected(HTTPParseError::malformed);

    Head head;
    HTTPRequest &r = head.request;
    r.method = parts[0].toString().toUpper();
    const QStringView target = parts[1];
    const qsizetype q = target.indexOf(u'?');
    const QStringView rawPath = q < 0 ? target : target.first(q);
    r.path = percentDecoded(rawPath).value_or(rawPath.toString());
    if (q >= 0) {
        for (const QStringView piece : target.sliced(q + 1).split(u'&', Qt::SkipEmptyParts)) {
            const qsizetype eq = piece.indexOf(u'=');
            const auto name = percentDecoded(eq < 0 ? piece : piece.first(eq));
            const auto value = percentDecoded(eq < 0 ? QStringView() : piece.sliced(eq + 1));
            if (!name || !value || name->isEmpty())
                continue;
            r.query.insert(*name, *value);
        }
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(u':');
        if (colon < 0)
            continue;
        r.headers.insert(trimmedSpacesTabs(lines[i].first(colon)).toString().toLower(),
                         trimmedSpacesTabs(lines[i].sliced(colon + 1)).toString());
    }

    qint64 length = 0;
    if (const auto cl = r.headers.constFind(QStringLiteral("content-length")); cl != r.headers.cend()) {
        const auto n = decimalInteger(trimmedSpacesTabs(*cl));
        if (!n || *n < 0)
            return std::unexpected(HTTPParseError::malformed);
        length = *n;
    }
    if (!r.headers.value(QStringLiteral("transfer-encoding")).isEmpty())
        return std::unexpected(HTTPParseError::malformed);
    if (length > maxBodyBytes)
        return std::unexpected(HTTPParseError::bodyTooLarge);
    head.headLength = end + 4;
    head.contentLength = length;
    return std::optional<Head>(std::move(head));
}
