/*
 * Builds responses whose body is either bytes in memory or a slice of a file, and writes their
 * status line and headers. openFile yields the handle and size that fileRange takes; fileRange
 * then lets parseRangeHeader choose between the whole file, a part of it and a refusal.
 * serializedHead reads the length from whichever body is stored, so the body must be set before it
 * is called.
 */
#include "HTTPResponse.h"

#include "HTTPRequest.h"

#include <QJsonDocument>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString trimmedSpacesTabs(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && (s[a] == u' ' || s[a] == u'\t'))
        ++a;
    while (b > a && (s[b - 1] == u' ' || s[b - 1] == u'\t'))
        --b;
    return s.mid(a, b - a);
}

} // namespace

ByteRangeResult parseRangeHeader(const QString &value, qint64 size)
{
    using K = ByteRangeResult::Kind;
    // The two refusals differ for the client: an ignored header gets the whole file as if no range
    // had been asked for, an unsatisfiable one gets a 416.
    const ByteRangeResult ignored{K::ignored, 0, 0};
    const ByteRangeResult unsatisfiable{K::unsatisfiable, 0, 0};
    const QString v = trimmedSpacesTabs(value).toLower();
    if (!v.startsWith(QLatin1String("bytes=")))
        return ignored;
    const QStringList pieces = v.mid(6).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return ignored;
    // Only the first range counts: "bytes=0-99,200-299" is answered with 0-99.
    const QString &piece = pieces.first();
    const qsizetype dash = piece.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return ignored;
    const QString startText = trimmedSpacesTabs(piece.left(dash));
    const QString endText = trimmedSpacesTabs(piece.mid(dash + 1));
    // No start means the last n bytes. With size 1000, "bytes=-300" gives offset 700 and length
    // 300; with size 200 it gives the whole file.
    if (startText.isEmpty()) {
        if (endText.isEmpty())
            return ignored;
        const auto n = HTTPRequest::decimalInteger(endText);
        // "bytes=--5" arrives here as -5.
        if (!n || *n < 0)
            return ignored;
        if (*n == 0 || size < 1)
            return unsatisfiable;
        const qint64 length = std::min(*n, size);
        return {K::satisfiable, size - length, length};
    }
    const auto s = HTTPRequest::decimalInteger(startText);
    if (!s || *s < 0)
        return ignored;
    if (endText.isEmpty())
        return size <= *s ? unsatisfiable : ByteRangeResult{K::satisfiable, *s, size - *s};
    const auto e = HTTPRequest::decimalInteger(endText);
    // Comes before the size test, so a reversed range such as "bytes=5-2" is ignored even when the
    // file is shorter than its start.
    if (!e || *e < *s)
        return ignored;
    if (size <= *s)
        return unsatisfiable;
    // The end is inclusive and cut to the last byte: "bytes=900-5000" with size 1000 gives
    // min(999, 5000) - 900 + 1 = 100 bytes.
    return {K::satisfiable, *s, std::min(size - 1, *e) - *s + 1};
}

HTTPResponse HTTPResponse::json(const QJsonObject &object, int status)
{
    HTTPResponse r;
    r.status = status;
    r.reason = reasonPhrase(status);
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    r.body = bytes.isEmpty() ? QByteArray("{}") : bytes;
    return r;
}

HTTPResponse HTTPResponse::error(const QString &text, int status)
{
    return json(QJsonObject{{QStringLiteral("error"), text}}, status);
}

QString HTTPResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return QStringLiteral("OK");
    case 206:
        return QStringLiteral("Partial Content");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 413:
        return QStringLiteral("Content Too Large");
    case 416:
        return QStringLiteral("Range Not Satisfiable");
    case 423:
        return QStringLiteral("Locked");
    case 429:
        return QStringLiteral("Too Many Requests");
    case 431:
        return QStringLiteral("Request Header Fields Too Large");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 505:
        return QStringLiteral("HTTP Version Not Supported");
    default:
        // Keeps the reason from being empty for a status not listed: 418 gives "Status 418".
        return QStringLiteral("Status ") + QString::number(status);
    }
}

HTTPResponse HTTPResponse::fileRange(const QString &path, qint64 size, const QString &contentType,
                                     const std::optional<QString> &range, std::shared_ptr<const FileHandle> handle)
{
    const ByteRangeResult r = range ? parseRangeHeader(*range, size) : ByteRangeResult{};
    HTTPResponse out;
    out.contentType = contentType;
    switch (r.kind) {
    case ByteRangeResult::Kind::ignored:
        out.body = FileBody{path, 0, size, handle};
        out.extraHeaders = {{QStringLiteral("Accept-Ranges"), QStringLiteral("bytes")}};
        break;
    case ByteRangeResult::Kind::satisfiable:
        out.status = 206;
        out.reason = reasonPhrase(206);
        out.body = FileBody{path, r.offset, r.length, handle};
        // Content-Range names the last byte, not the length: offset 900 and length 100 of 1000
        // read "bytes 900-999/1000".
        out.extraHeaders = {{QStringLiteral("Content-Range"),
                             QStringLiteral("bytes %1-%2/%3").arg(r.offset).arg(r.offset + r.length - 1).arg(size)},
                            {QStringLiteral("Accept-Ranges"), QStringLiteral("bytes")}};
        break;
    case ByteRangeResult::Kind::unsatisfiable:
        out.status = 416;
        out.reason = reasonPhrase(416);
        // The body is now a JSON error, so the file's content type must not stay. The "*" form
        // below still tells the client the real size.
        out.contentType = QStringLiteral("application/json; charset=utf-8");
        out.body = QByteArray(R"({"error":"Range not satisfiable"})");
        out.extraHeaders = {{QStringLiteral("Content-Range"), QStringLiteral("bytes */%1").arg(size)}};
        break;
    }
    return out;
}

FileHandle::~FileHandle()
{
    // Runs when the last shared pointer to the handle goes, so a response holding one keeps its
    // file open.
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<std::pair<std::shared_ptr<const FileHandle>, qint64>> HTTPResponse::openFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Takes over the descriptor at once, so the early return below closes it too.
    auto handle = std::make_shared<const FileHandle>(fd);
    struct stat st {};
    // Asks the open descriptor rather than the path, so the size belongs to this very file even if
    // the path is replaced meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return std::pair{handle, qint64(st.st_size)};
}

qint64 HTTPResponse::bodyLength() const
{
    if (const auto *data = std::get_if<QByteArray>(&body))
        return data->size();
    // The length of the slice, not of the file, as Content-Length must match what is sent.
    return std::get<FileBody>(body).length;
}

QByteArray HTTPResponse::serializedHead() const
{
    QString head = QStringLiteral("HTTP/1.1 ") + QString::number(status) + QLatin1Char(' ') + reason
                   + QStringLiteral("\r\nContent-Type: ") + contentType + QStringLiteral("\r\nContent-Length: ")
                   + QString::number(bodyLength()) + QStringLiteral("\r\n");
    for (const auto &h : extraHeaders)
        head += h.first + QStringLiteral(": ") + h.second + QStringLiteral("\r\n");
    head += QStringLiteral("Connection: close\r\n\r\n");
    return head.toUtf8();
}
