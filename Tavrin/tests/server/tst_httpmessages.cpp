// The wire level: the request parser and its limits, the response head, the
// reason phrases and the Range reader.
#include "HTTPRequest.h"
#include "HTTPResponse.h"

#include <QTest>

namespace {

std::expected<std::optional<HTTPRequest::Head>, HTTPParseError> parse(const QByteArray &bytes)
{
    return HTTPRequest::parse(bytes);
}

HTTPRequest parsed(const QByteArray &bytes)
{
    const auto r = parse(bytes);
    if (!r || !*r)
        qFatal("did not parse");
    return (*r)->request;
}

// "ok", "wait" or the error's name.
QString verdict(const QByteArray &bytes)
{
    const auto r = parse(bytes);
    if (!r) {
        switch (r.error()) {
        case HTTPParseError::malformed:
            return QStringLiteral("malformed");
        case HTTPParseError::headTooLarge:
            return QStringLiteral("headTooLarge");
        case HTTPParseError::bodyTooLarge:
            return QStringLiteral("bodyTooLarge");
        case HTTPParseError::versionNotSupported:
            return QStringLiteral("versionNotSupported");
        }
    }
    return *r ? QStringLiteral("ok") : QStringLiteral("wait");
}

} // namespace

class TestHTTPMessages : public QObject
{
    Q_OBJECT

private slots:
    void parserVerdicts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("65,536 bytes without blank line") << QByteArray(65536, 'a') << "wait";
        QTest::newRow("65,537 bytes without blank line") << QByteArray(65537, 'a') << "headTooLarge";
        // The limit holds also for a head that arrived whole.
        QTest::newRow("70,000-byte head in one piece")
            << QByteArray("GET / HTTP/1.1\r\nX: ") + QByteArray(70000, 'b') + "\r\n\r\n"
            << "headTooLarge";
        QTest::newRow("65,536-byte head with its blank line")
            << QByteArray("GET / HTTP/1.1\r\nX: ") + QByteArray(65536 - 23, 'b') + "\r\n\r\n"
            << "ok";
        QTest::newRow("65,537-byte head with its blank line")
            << QByteArray("GET / HTTP/1.1\r\nX: ") + QByteArray(65537 - 23, 'b') + "\r\n\r\n"
            << "headTooLarge";
        QTest::newRow("one word") << QByteArray("GET\r\n\r\n") << "malformed";
        QTest::newRow("not UTF-8") << QByteArray("GET /\xff HTTP/1.1\r\n\r\n") << "malformed";
        for (const char *v : {"abc", "-1", "1 0", ""})
            QTest::newRow(qPrintable(QStringLiteral("Content-Length '%1'").arg(QLatin1String(v))))
                << QByteArray("POST / HTTP/1.1\r\nContent-Length: ") + v + "\r\n\r\n"
                << "malformed";
        QTest::newRow("Content-Length past 64 bits")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n") << "malformed";
        QTest::newRow("1,048,576 accepted") << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n") << "ok";
        QTest::newRow("1,048,577 too large")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n") << "bodyTooLarge";
        QTest::newRow("chunked") << QByteArray(
            "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n")
                                 << "malformed";
        QTest::newRow("chunked wins over too large")
            << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 2000000\r\n\r\n")
            << "malformed";
        QTest::newRow("empty transfer-encoding") << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding:\r\n\r\n") << "ok";
    }

    // Heads that a lenient reader would take one way and another peer another:
    // each is refused, and the ones that could keep a connection waiting are
    // refused as soon as the offending byte is in, before any blank line.
    void malformedHeads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QByteArray get = "GET /api/ping HTTP/1.1\r\n";
        QTest::newRow("line without colon") << get + "Host: a\r\nno colon here\r\n\r\n"
                                            << "malformed";
        QTest::newRow("NUL in a name") << get + QByteArray("X-A@B: 1\r\n\r\n").replace('@', '\0') << "malformed";
        QTest::newRow("NUL in a value") << get + QByteArray("X-A: 1@\r\n").replace('@', '\0') << "malformed";
        QTest::newRow("NUL in the target") << QByteArray("GET /a@b HTTP/1.1\r\n").replace('@', '\0') << "malformed";
        QTest::newRow("escape byte in a value") << get + "X-A: \x1b[2J\r\n"
                                                << "malformed";
        QTest::newRow("DEL in a value") << get + "X-A: a\x7f\r\n"
                                        << "malformed";
        QTest::newRow("CR on its own") << get + "X-A: a\rb\r\n\r\n"
                                       << "malformed";
        QTest::newRow("conflicting Content-Length")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 20\r\n\r\n") << "malformed";
        QTest::newRow("Content-Length twice, the same")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\n") << "ok";
        QTest::newRow("space before the colon") << get + "Content-Length : 5\r\n\r\n"
                                                << "malformed";
        QTest::newRow("tab before the colon") << get + "Host\t: a\r\n\r\n"
                                              << "malformed";
        QTest::newRow("empty name") << get + ": a\r\n\r\n"
                                    << "malformed";
        QTest::newRow("folded line") << get + "X-A: a\r\n b\r\n\r\n"
                                     << "malformed";
        QTest::newRow("no version") << QByteArray("GET /api/ping\r\n\r\n") << "malformed";
        QTest::newRow("HTTP/0.9 request line") << QByteArray("GET /api/ping\r\n") << "malformed";
        QTest::newRow("four pieces") << QByteArray("GET /a b HTTP/1.1\r\n") << "malformed";
        QTest::newRow("lower-case version") << QByteArray("GET / http/1.1\r\n") << "malformed";
        QTest::newRow("version with three numbers") << QByteArray("GET / HTTP/1.1.1\r\n") << "malformed";
        QTest::newRow("version without minor") << QByteArray("GET / HTTP/1\r\n") << "malformed";
        QTest::newRow("HTTP/9.9") << QByteArray("GET / HTTP/9.9\r\n\r\n") << "versionNotSupported";
        QTest::newRow("HTTP/2.0 at once") << QByteArray("GET / HTTP/2.0\r\n") << "versionNotSupported";
        QTest::newRow("HTTP/1.0") << QByteArray("GET / HTTP/1.0\r\n\r\n") << "ok";
        QTest::newRow("bare LF head") << QByteArray("GET / HTTP/1.1\n") << "malformed";
        QTest::newRow("bare LF after the request line") << get + "Host: a\n"
                                                        << "malformed";
        QTest::newRow("empty first line") << QByteArray("\r\n") << "malformed";
    }

    void malformedHeads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(verdict(bytes), expected);
    }

    void parserVerdicts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(verdict(bytes), expected);
    }

    void requestFields()
    {
        const QByteArray bytes = "get   /audio/a%20b?q=low&q=mid&flag&=x&bad=%zz&p=1+2 HTTP/1.1\r\n"
                                 "Host: \t mac.local \t\r\nX-Two: 1\r\nx-two: 2\r\n"
                                 "Content-Length:  +10 \r\n\r\nbody";
        const auto r = parse(bytes);
        QVERIFY(r && *r);
        const HTTPRequest &req = (*r)->request;
        QCOMPARE(req.method, QStringLiteral("GET"));
        QCOMPARE(req.path, QStringLiteral("/audio/a b"));
        const QueryItems expected{{QStringLiteral("q"), QStringLiteral("mid")},
                                  {QStringLiteral("flag"), QString()},
                                  {QStringLiteral("p"), QStringLiteral("1+2")}};
        QCOMPARE(req.query, expected);
        QCOMPARE(req.header(QStringLiteral("HOST")), std::optional<QString>(QStringLiteral("mac.local")));
        QCOMPARE(req.header(QStringLiteral("X-TWO")), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(req.headers.size(), 3);
        QCOMPARE((*r)->contentLength, qint64(10));
        QCOMPARE((*r)->headLength, bytes.indexOf("body"));
        QVERIFY(req.body.isEmpty());
        QVERIFY(!req.viaRelay);
        QCOMPARE(parsed("GET /a%zz%20 HTTP/1.1\r\n\r\n").path, QStringLiteral("/a%zz%20"));
        QCOMPARE(parsed("GET /%C3%A9 HTTP/1.1\r\n\r\n").path, QStringLiteral("/é"));
        QCOMPARE(parsed("GET /%FF HTTP/1.1\r\n\r\n").path, QStringLiteral("/%FF"));
    }

    // Fed one byte at a time, the parser waits until the head is whole and then
    // answers exactly as for the whole buffer.
    void byteByByteEqualsWhole()
    {
        const QByteArray bytes =
            "POST /api/pair?x=%C3%A9 HTTP/1.1\r\nHost: 10.0.0.2:47365\r\nContent-Length: 3\r\n\r\nabc";
        const auto whole = parse(bytes);
        QVERIFY(whole && *whole);
        const qsizetype head = (*whole)->headLength;
        for (qsizetype n = 0; n <= bytes.size(); ++n) {
            const auto part = parse(bytes.left(n));
            QVERIFY(part);
            if (n < head) {
                QVERIFY(!*part);
                continue;
            }
            QVERIFY(*part);
            QCOMPARE((*part)->headLength, head);
            QCOMPARE((*part)->request.path, (*whole)->request.path);
            QCOMPARE((*part)->request.query, (*whole)->request.query);
            QCOMPARE((*part)->request.headers, (*whole)->request.headers);
        }
    }

    // A head trickled in one byte per read is looked at once in all, not once
    // per read, and reads exactly as the whole buffer.
    void trickleIsScannedOnce()
    {
        QByteArray bytes = "POST /api/edit HTTP/1.1\r\nHost: 10.0.0.2:47365\r\nContent-Length: 3\r\n";
        for (int i = 0; i < 200; ++i)
            bytes += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(30, 'v') + "\r\n";
        bytes += "\r\nabc";
        const auto whole = parse(bytes);
        QVERIFY(whole && *whole);
        const qsizetype head = (*whole)->headLength;
        HTTPHeadScan scan;
        for (qsizetype n = 1; n <= head; ++n) {
            const auto part = HTTPRequest::parse(QByteArrayView(bytes).first(n), scan);
            QVERIFY(part);
            QCOMPARE(bool(*part), n == head);
            if (*part) {
                QCOMPARE((*part)->request.headers, (*whole)->request.headers);
                QCOMPARE((*part)->contentLength, qint64(3));
            }
        }
        // Once while it arrives, once more to read it whole.
        QVERIFY2(scan.bytesExamined <= 2 * head, qPrintable(QString::number(scan.bytesExamined)));
    }

    void responseHead()
    {
        HTTPResponse r = HTTPResponse::json({}, 200);
        QCOMPARE(std::get<QByteArray>(r.body), QByteArray("{}"));
        const QByteArray head = r.serializedHead();
        QCOMPARE(head, QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
                                  "Content-Length: 2\r\nConnection: close\r\n\r\n"));
        QCOMPARE(head.size(), 104);
        QVERIFY(
            HTTPResponse::error(QStringLiteral("x"), 409).serializedHead().startsWith("HTTP/1.1 409 Status 409\r\n"));
        QCOMPARE(HTTPResponse::reasonPhrase(423), QStringLiteral("Locked"));
        QCOMPARE(HTTPResponse::reasonPhrase(413), QStringLiteral("Content Too Large"));
        r.extraHeaders = {{QStringLiteral("X-A"), QStringLiteral("1")}, {QStringLiteral("x-b"), QStringLiteral("2")}};
        QVERIFY(r.serializedHead().endsWith("Content-Length: 2\r\nX-A: 1\r\nx-b: 2\r\nConnection: close\r\n\r\n"));
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("length");
        const int s = int(ByteRangeResult::Kind::satisfiable);
        const int u = int(ByteRangeResult::Kind::unsatisfiable);
        const int i = int(ByteRangeResult::Kind::ignored);
        QTest::newRow("0-99") << "bytes=0-99" << s << qint64(0) << qint64(100);
        QTest::newRow("900-") << "bytes=900-" << s << qint64(900) << qint64(100);
        QTest::newRow("-100") << "bytes=-100" << s << qint64(900) << qint64(100);
        QTest::newRow("-5000") << "bytes=-5000" << s << qint64(0) << qint64(1000);
        QTest::newRow("0-5000") << "bytes=0-5000" << s << qint64(0) << qint64(1000);
        QTest::newRow("first of several") << "Bytes=0-1,5-6" << s << qint64(0) << qint64(2);
        QTest::newRow("spaces") << "bytes= 1 - 2" << s << qint64(1) << qint64(2);
        QTest::newRow("1000-") << "bytes=1000-" << u << qint64(0) << qint64(0);
        QTest::newRow("-0") << "bytes=-0" << u << qint64(0) << qint64(0);
        QTest::newRow("5-3") << "bytes=5-3" << i << qint64(0) << qint64(0);
        QTest::newRow("abc") << "bytes=abc" << i << qint64(0) << qint64(0);
        QTest::newRow("-") << "bytes=-" << i << qint64(0) << qint64(0);
        QTest::newRow("items") << "items=0-1" << i << qint64(0) << qint64(0);
        QTest::newRow("space before =") << "bytes =0-1" << i << qint64(0) << qint64(0);
    }

    void ranges()
    {
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(qint64, offset);
        QFETCH(qint64, length);
        QCOMPARE(parseRangeHeader(value, 1000), (ByteRangeResult{ByteRangeResult::Kind(kind), offset, length}));
    }

    void rangeResponses()
    {
        for (const char *v : {"bytes=0-", "bytes=-5"}) {
            const HTTPResponse r =
                HTTPResponse::fileRange(QStringLiteral("/x"), 0, QStringLiteral("audio/mp4"), QString::fromLatin1(v));
            QCOMPARE(r.status, 416);
            QCOMPARE(std::get<QByteArray>(r.body), QByteArray(R"({"error":"Range not satisfiable"})"));
            QCOMPARE(std::get<QByteArray>(r.body).size(), 33);
            QCOMPARE(r.extraHeaders,
                     (QList<QPair<QString, QString>>{{QStringLiteral("Content-Range"), QStringLiteral("bytes */0")}}));
        }
        const HTTPResponse partial = HTTPResponse::fileRange(QStringLiteral("/x"), 1000, QStringLiteral("audio/mp4"),
                                                             QStringLiteral("bytes=900-"));
        QCOMPARE(partial.status, 206);
        QCOMPARE(partial.extraHeaders.first().second, QStringLiteral("bytes 900-999/1000"));
        QCOMPARE(partial.bodyLength(), qint64(100));
        const HTTPResponse whole =
            HTTPResponse::fileRange(QStringLiteral("/x"), 1000, QStringLiteral("audio/mp4"), std::nullopt);
        QCOMPARE(whole.status, 200);
        QCOMPARE(whole.extraHeaders.first().first, QStringLiteral("Accept-Ranges"));
    }
};

QTEST_APPLESS_MAIN(TestHTTPMessages)
#include "tst_httpmessages.moc"
