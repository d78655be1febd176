/*
 * Turns the first bytes of a connection into a checked request head; the body is not read here.
 * The scan works on raw bytes, looking for bad line ends, control characters and the blank line,
 * and resumes from the HTTPHeadScan the caller keeps between calls. Once the head is whole, it is
 * decoded as text, the path and query are percent-decoded and the headers gathered. The outcome is
 * an error, an empty optional while bytes are still missing, or a Head whose two lengths tell
 * where the body starts and ends.
 */
#include "HTTPRequest.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of waiting for more input;
    // ConvertInitialBom keeps a leading byte order mark as a character. Decoding happens in the
    // conversion to QString, so hasError has to be asked after it.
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

bool isTokenChar(char16_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The range test comes before the cast, which would otherwise turn U+0121 into '!'. strchr
    // also finds the terminating zero, hence the last test.
    return c < 0x80 && std::strchr("!#$%&'*+-.^_`|~", char(c)) && c != 0;
}

// Method, target and version, each separated by spaces; the version must read
// HTTP/<digit>.<digit>, and only 1.0 and 1.1 are spoken.
std::optional<HTTPParseError> checkRequestLine(QByteArrayView line)
{
    QList<QByteArrayView> parts;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const qsizetype from = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > from)
            parts.append(line.sliced(from, i - from));
    }
    if (parts.size() != 3)
        return HTTPParseError::malformed;
    const QByteArrayView v = parts[2];
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (v.size() != 8 || !v.startsWith("HTTP/") || !digit(v[5]) || v[6] != '.' || !digit(v[7]))
        return HTTPParseError::malformed;
    // HTTP/2.0 has the right shape and fails here; HTTP/1.10 has nine characters and was malformed
    // above.
    if (v != "HTTP/1.1" && v != "HTTP/1.0")
        return HTTPParseError::versionNotSupported;
    return std::nullopt;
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
        // Both digits must exist: "%4" has size 2, and 0 + 2 >= 2 refuses it.
        if (pct + 2 >= text.size())
            return std::nullopt;
        const int hi = hexDigit(text[pct + 1]);
        const int lo = hexDigit(text[pct + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.append(char(hi * 16 + lo));
        i = pct + 3;
    }
    // Checked only once all bytes are together, since one character may span several escapes:
    // "%C3%A9" is a single é.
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
        // Tests whether value * 10 - d would pass the minimum, without computing it. At
        // -922337203685477580 the digit 8 gives the bound -922337203685477580 and fits exactly;
        // the digit 9 gives -922337203685477579, as division truncates toward zero, and is
        // refused.
        if (value < (min + d) / 10)
            return std::nullopt;
        value = value * 10 - d;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart, so negating it would overflow.
    if (value == min)
        return std::nullopt;
    return -value;
}

std::expected<std::optional<HTTPRequest::Head>, HTTPParseError> HTTPRequest::parse(QByteArrayView buffer)
{
    HTTPHeadScan scan;
    return parse(buffer, scan);
}

std::expected<std::optional<HTTPRequest::Head>, HTTPParseError> HTTPRequest::parse(QByteArrayView buffer,
                                                                                   HTTPHeadScan &scan)
{
    // Only the bytes new since the last call are looked at; nothing past the
    // head limit is, whatever one read brought.
    const qsizetype limit = std::min(buffer.size(), maxHeadBytes + 4);
    qsizetype end = -1;
    qsizetype i = std::min(scan.scanned, limit);
    for (; i < limit; ++i) {
        const uchar c = uchar(buffer[i]);
        ++scan.bytesExamined;
        // Looking back one byte also catches a CR that ended the previous read, which is why the
        // buffer must keep its earlier bytes between calls.
        if (i > 0 && buffer[i - 1] == '\r' && c != '\n')
            return std::unexpected(HTTPParseError::malformed); // a CR on its own
        if (c == '\n') {
            if (i == 0 || buffer[i - 1] != '\r')
                return std::unexpected(HTTPParseError::malformed); // a bare LF ends no line here
            if (!scan.requestLineChecked) {
                if (const auto error = checkRequestLine(buffer.first(i - 1)))
                    return std::unexpected(*error);
                scan.requestLineChecked = true;
            }
            // Every LF accepted so far followed a CR, so this LF closes CR LF CR LF and end is the
            // index of the first CR. "GET / HTTP/1.1" is 14 bytes: the last LF is at 17, end is 14
            // and headLength becomes 18.
            if (i >= 3 && buffer[i - 2] == '\n') {
                end = i - 3;
                break;
            }
            continue;
        }
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f)
            return std::unexpected(HTTPParseError::malformed);
    }
    scan.scanned = end < 0 ? i : end + 4;
    if (end < 0) {
        if (buffer.size() > maxHeadBytes)
            return std::unexpected(HTTPParseError::headTooLarge);
        return std::optional<Head>();
    }
    // Also a head that arrived whole in one read.
    if (end + 4 > maxHeadBytes)
        return std::unexpected(HTTPParseError::headTooLarge);
    scan.bytesExamined += end;
    // Stops before the last line's CR LF, so the split below yields no empty line at the end.
    const auto text = strictUtf8(buffer.first(end));
    if (!text)
        return std::unexpected(HTTPParseError::malformed);

    const QList<QStringView> lines = QStringView(*text).split(u"\r\n");
    const QList<QStringView> parts = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 3)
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
            // Unlike a path that does not decode, such a piece is dropped and the request goes on.
            // "flag" gets an empty value, "=x" is dropped for its empty name. Decoding follows the
            // split, so "%26" in a value does not separate items.
            if (!name || !value || name->isEmpty())
                continue;
            r.query.insert(*name, *value);
        }
    }
    const QString contentLengthName = QStringLiteral("content-length");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A name is a token right up to the colon: no space before it, no
        // folded continuation line, no line without one.
        const qsizetype colon = lines[i].indexOf(u':');
        if (colon < 1)
            return std::unexpected(HTTPParseError::malformed);
        const QStringView name = lines[i].first(colon);
        if (!std::all_of(name.cbegin(), name.cend(), [](QChar c) { return isTokenChar(c.unicode()); }))
            return std::unexpected(HTTPParseError::malformed);
        QString key = name.toString().toLower();
        QString value = trimmedSpacesTabs(lines[i].sliced(colon + 1)).toString();
        // Two different lengths mean two readings of where the body ends.
        if (key == contentLengthName)
            if (const auto seen = r.headers.constFind(key); seen != r.headers.cend() && *seen != value)
                return std::unexpected(HTTPParseError::malformed);
        // A repeated name keeps its last value. Repeated lengths got here only if their text is
        // equal: "5" and "05" already failed.
        r.headers.insert(std::move(key), std::move(value));
    }

    qint64 length = 0;
    if (const auto cl = r.headers.constFind(contentLengthName); cl != r.headers.cend()) {
        const auto n = decimalInteger(trimmedSpacesTabs(*cl));
        // decimalInteger accepts a sign, so a negative length has to be refused here.
        if (!n || *n < 0)
            return std::unexpected(HTTPParseError::malformed);
        length = *n;
    }
    // The body's end is known from Content-Length alone; a transfer coding would place it
    // elsewhere.
    if (!r.headers.value(QStringLiteral("transfer-encoding")).isEmpty())
        return std::unexpected(HTTPParseError::malformed);
    // Judged from the declared length, before any of the body has to arrive.
    if (length > maxBodyBytes)
        return std::unexpected(HTTPParseError::bodyTooLarge);
    head.headLength = end + 4;
    head.contentLength = length;
    return std::optional<Head>(std::move(head));
}
