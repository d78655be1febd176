// The companion server over loopback and its router: limits, early answers,
// pipelining, file bodies, the connection limit, port fallback, the relay
// ingress, guards and authentication.
#include "ServerRig.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <thread>

using namespace serverrig;
using namespace std::chrono_literals;

namespace {

// The one credential the tests share: sent as it is in X-Tavrin-Token, or handed to RequestSigning
// to sign a header or a query. Its UUID form matters to the body limit, where the row with the
// token "nope" stays at 16 KB.
const QString kToken = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// Builds the head alone. `length` is announced in Content-Length but no body is added, so a test
// can withhold the body, send part of it, or append it, as in post(path, 2) + "{}". `extra` goes
// in unchanged and has to bring its own \r\n after each header line.
QByteArray post(const QByteArray &path, qint64 length, const QByteArray &extra = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(length) + "\r\n"
           + extra + "\r\n";
}

// A file of `size` bytes of a pattern that shows any lost or moved byte.
QByteArray writePattern(const QString &path, qsizetype size)
{
    // May start uninitialized because the loop below writes all the bytes.
    QByteArray content(size, Qt::Uninitialized);
    // 7919 leaves 138 modulo 251, so the bytes run 0, 138, 25 and so on, and repeat only after 251
    // positions. No power of two is a multiple of 251: if a block of 65536 bytes went missing, the
    // rest would sit 25 positions off in the pattern and the comparison would fail.
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char((i * 7919) % 251);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    // The QFile is flushed and closed as it goes out of scope here, so the caller can have the
    // file served right away and compare with the returned copy.
    return content;
}

// Whether this process still holds `path` open.
bool isOpen(const QString &path)
{
    // The links in /proc/self/fd name the resolved path, so a temporary directory reached through
    // a symbolic link would never match without this. The file has to exist still, as
    // canonicalFilePath() is empty for a missing one.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == target)
            return true;
    return false;
}

// Reads an integer option at the SOL_SOCKET level. A failure gives 0, which the large-file test
// catches by requiring a sum above 0.
int intOption(int fd, int name)
{
    int value = 0;
    socklen_t length = sizeof value;
    return ::getsockopt(fd, SOL_SOCKET, name, &value, &length) == 0 ? value : 0;
}

// The port in host byte order, or 0 for a family that is neither IPv4 nor IPv6.
quint16 portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    // A dual-stack listener shows even an IPv4 client as an AF_INET6 address, so both families
    // have to be read for the port comparison to work.
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return 0;
}

// The server's end of the connection from `clientPort`: the socket of this
// process whose peer that is; -1 until the server has accepted it.
int serverEndOf(quint16 serverPort, quint16 clientPort)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed because the link of a socket points to a name such as socket:[123]
    // that exists nowhere, and QDir leaves such broken links out otherwise.
    for (const QString &name : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const int fd = name.toInt();
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        // Passes over whatever can't be the connection: getsockname fails for files and for a
        // descriptor closed since the listing, getpeername fails for listening sockets, which have
        // no peer.
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localLength) != 0
            || ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0)
            continue;
        // Both ends of a loopback connection live in this process. The client's own socket has the
        // two ports the other way round, so the order of the comparison is what picks the server's
        // end. The descriptor still belongs to the server: callers may set options on it or shut
        // it down, but must not close it.
        if (portOf(local) == serverPort && portOf(peer) == clientPort)
            return fd;
    }
    return -1;
}

// A client on a plain socket with a bounded receive buffer, read only when
// the test reads it: the event loop keeps running for the server meanwhile.
struct PlainClient {
    // -1 when the socket couldn't be made or connected. Tests check for that before they use the
    // other methods.
    int fd = -1;
    // What readToEnd() has collected so far, head and body together; status() and body() cut their
    // parts out of it.
    QByteArray received;

    // The connect blocks, yet needs no running event loop: the kernel completes the handshake for
    // a listening socket before the server accepts. That is why the server's end may not exist yet
    // when the constructor returns.
    PlainClient(quint16 port, int receiveBuffer)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Before the connection, so that the window it offers stays small.
        if (fd >= 0
            && (::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer) != 0
                || ::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0)) {
            ::close(fd);
            // Keeps the destructor from closing the same descriptor number a second time, when it
            // might already belong to something else.
            fd = -1;
        }
    }
    ~PlainClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // The port the kernel chose on connecting. serverEndOf() takes it to find the matching socket
    // on the server's side.
    [[nodiscard]] quint16 localPort() const
    {
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        return ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0 ? portOf(local) : 0;
    }
    [[nodiscard]] bool send(const QByteArray &bytes) const
    {
        // With MSG_NOSIGNAL a connection closed by the server gives an error here instead of a
        // SIGPIPE that would end the test process. There is a single call and no loop, so a partly
        // taken message counts as a failure; that suits the short requests sent with it.
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Reads until the server closes, running events between reads.
    [[nodiscard]] bool readToEnd(int ms)
    {
        const QDeadlineTimer deadline(ms);
        char chunk[65536];
        while (!deadline.hasExpired()) {
            // The socket is a blocking one, and waiting inside recv would stop the event loop the
            // server runs on, so neither side would get any further. MSG_DONTWAIT returns at once
            // and qWait() below lets the server work.
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            // Data is collected as it comes. An orderly close (0) and a reset both count as the
            // end, so true says that the connection is over, not that the body is complete;
            // callers compare the body themselves. An interrupted call is simply repeated.
            if (n > 0)
                received.append(chunk, n);
            else if (n == 0 || errno == ECONNRESET)
                return true;
            else if (errno == EAGAIN || errno == EWOULDBLOCK)
                QTest::qWait(5);
            else if (errno != EINTR)
                return false;
        }
        return false;
    }
    [[nodiscard]] int status() const
    {
        // "HTTP/1.1 200 OK" splits into three parts, of which the second gives 200. With nothing
        // received there is only one empty part, and the result is 0.
        const QList<QByteArray> line = received.left(received.indexOf("\r\n")).split(' ');
        return line.size() > 1 ? line[1].toInt() : 0;
    }
    // Cuts at the first blank line, so a body that happens to contain the same four bytes stays
    // whole. Content-Length isn't consulted, which lets a test see exactly how much arrived.
    [[nodiscard]] QByteArray body() const { return received.mid(received.indexOf("\r\n\r\n") + 4); }
};

// Waits until the body stops moving while the client reads nothing: bytes
// held at both ends, their sum steady for a while, as when the window is shut.
bool waitStalled(int clientEnd, int serverEnd)
{
    // No sum of two byte counts can be -1, so the first sample never counts as steady.
    int last = -1;
    int steady = 0;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // Runs the event loop between samples, so the server gets the chance to write more if the
        // socket takes it.
        QTest::qWait(20);
        int unread = 0;
        int unsent = 0;
        // FIONREAD counts the bytes waiting unread at the client, SIOCOUTQ those in the server's
        // send queue that the client's kernel hasn't acknowledged.
        if (::ioctl(clientEnd, FIONREAD, &unread) != 0 || ::ioctl(serverEnd, SIOCOUTQ, &unsent) != 0)
            return false;
        // Both counts must be above zero, since an empty send queue may only mean that the server
        // hasn't written its next piece yet. If the samples sum to 900, 1000, 1000, 1000, steady
        // goes 0, 0, 1, 2; another sum puts it back to 0. Ten repeats at 20 ms or more mean at
        // least 200 ms without movement.
        steady = unread > 0 && unsent > 0 && unread + unsent == last ? steady + 1 : 0;
        last = unread + unsent;
        if (steady >= 10)
            return true;
    }
    return false;
}

// Serves `path` at /test/file, announcing `extra` bytes more than it holds.
void serveFile(CompanionServer &server, const QString &path, qint64 extra = 0)
{
    // The handler opens the file when a request arrives, so the route can be registered before the
    // file is written, as the large-file test does. The path is captured by value because the
    // handler outlives this call.
    server.addRoute(QStringLiteral("GET"), QStringLiteral("/test/file"),
                    [path, extra](const HTTPRequest &, const QString &, CompanionServer::Reply reply) {
                        const auto opened = HTTPResponse::openFile(path);
                        HTTPResponse r;
                        r.contentType = QStringLiteral("application/octet-stream");
                        // The length announced is the opened file's size plus `extra`, and the
                        // already open handle travels along with the response. With a file of
                        // 300000 bytes and `extra` 1000, the client is promised 301000.
                        r.body = HTTPResponse::FileBody{path, 0, opened->second + extra, opened->first};
                        reply(r);
                    });
}

} // namespace

// Each test builds its own Rig, adjusts `deps` and settings, then calls make() and, where sockets
// are involved, start(). Server and clients share one thread, so a test has to wait through calls
// that run the event loop (waitClosed, QTRY_, qWait). Tests of guards and authentication skip the
// network and pass a request straight to rig.route().
class TestCompanionServer : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests, so the variable is in the environment before the first Rig
    // exists.
    void initTestCase() { qputenv("TAVRIN_TEST", "1"); }

    // Rows at the edges of two limits: 16 KB (16384 bytes) for a head without accepted
    // credentials, and 1 MB for any head.
    void bodyLimitWithoutAuth_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("plainAllowed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("error");
        // The pair route answers 400 to a body it can't read: the body got through.
        QTest::newRow("16,384 without auth") << qint64(16384) << QByteArray() << false << 400 << QByteArray();
        // One byte over 16 * 1024, and refused with a text of its own that names the limit.
        QTest::newRow("16,385 without auth") << qint64(16385) << QByteArray() << false << 413
                                             << QByteArray("Body too large (max. 16 KB without auth header)");
        // Ends in \r\n because post() puts extra headers in as they are, right before the blank
        // line.
        const QByteArray token = "X-Tavrin-Token: " + kToken.toLatin1() + "\r\n";
        QTest::newRow("plain token, setting off")
            << qint64(16385) << token << false << 413 << QByteArray("Body too large (max. 16 KB without auth header)");
        // No token is stored in the settings here, yet 500000 bytes get through: the size limit
        // goes by the form of the header, and whether the token is known isn't asked at this
        // point.
        QTest::newRow("plain token, setting on") << qint64(500000) << token << true << 400 << QByteArray();
        QTest::newRow("token not a UUID") << qint64(16385) << QByteArray("X-Tavrin-Token: nope\r\n") << true << 413
                                          << QByteArray("Body too large (max. 16 KB without auth header)");
        // The signature is just the letter s. A header of the right form lifts the 16 KB limit
        // before any signature is checked.
        QTest::newRow("signed header") << qint64(20000) << QByteArray("X-Tavrin-Auth: v1;kid=a;ts=1;nonce=n;sig=s\r\n")
                                       << false << 400 << QByteArray();
        // 1024 * 1024 + 1 bytes. The plain token and its setting would allow more than 16 KB, but
        // this limit comes first, with the general error text.
        QTest::newRow("above 1 MB whatever the headers")
            << qint64(1048577) << token << true << 413 << QByteArray("Invalid request");
    }

    void bodyLimitWithoutAuth()
    {
        QFETCH(qint64, length);
        QFETCH(QByteArray, headers);
        QFETCH(bool, plainAllowed);
        QFETCH(int, status);
        QFETCH(QByteArray, error);
        Rig rig;
        rig.settings->setCompanionAllowPlainToken(plainAllowed);
        rig.make().start();
        QVERIFY(rig.server->isRunning());
        // The 413 comes from the head alone: the body is only sent when accepted.
        const QByteArray head = post("/api/pair", length, headers);
        Client c(rig.lanPort, head);
        if (status != 413)
            QTest::qWaitFor([&] { return c.socket.state() == QAbstractSocket::ConnectedState; });
        // Exactly the announced number of bytes: with fewer, the request would stay incomplete and
        // the pair route would never get to answer 400.
        if (status != 413)
            c.send(QByteArray(length, 'x'));
        QVERIFY(c.waitClosed());
        QCOMPARE(c.status(), status);
        // An empty error column means that the row checks the status alone.
        if (!error.isEmpty())
            QCOMPARE(QJsonDocument::fromJson(c.body()).object().value("error").toString().toUtf8(), error);
    }

    // A refusal must survive a client that goes on sending. Closing a TCP socket with unread input
    // resets the connection, and a reset can destroy an answer the client hasn't read yet.
    void earlyAnswerDrainsTheBody()
    {
        Rig rig;
        rig.make().start();
        Client c(rig.lanPort, post("/api/pair", 200000));
        // Waits for the 413 before a single byte of the body is sent, so the answer can't depend
        // on the body.
        QVERIFY(QTest::qWaitFor([&] { return !c.received.isEmpty(); }));
        QCOMPARE(c.status(), 413);
        // The client keeps sending: the server reads it away and closes at its deadline.
        c.send(QByteArray(100000, 'x'));
        QVERIFY(c.waitClosed());
        // The delimiter x is needed because the text contains )" itself, which would end an
        // ordinary raw string in the middle. Comparing the end of everything received also shows
        // that nothing follows the first answer.
        QVERIFY(c.received.endsWith(R"x({"error":"Body too large (max. 16 KB without auth header)"})x"));
    }

    // Ten bytes of body are announced and none are sent. After the 300 ms given to the Rig the
    // server closes without a word, so a client sees an empty reply here and not an error status.
    void loneHeadIsClosedUnanswered()
    {
        Rig rig(300ms);
        rig.make().start();
        Client c(rig.lanPort, post("/api/pair", 10));
        QVERIFY(c.waitClosed());
        QVERIFY(c.received.isEmpty());
        // Retried, because the client may see the close before the server has taken the connection
        // off its count.
        QTRY_COMPARE(rig.server->liveConnectionCount(), 0);
    }

    // The end of the client's input after a complete request must not be taken for a client that
    // has gone: the answer is still owed.
    void halfClosedClientStillGetsItsAnswer()
    {
        Rig rig;
        rig.make().start();
        Client c(rig.lanPort, "GET /api/ping HTTP/1.1\r\n\r\n", true);
        QVERIFY(c.waitClosed());
        QCOMPARE(c.status(), 200);
        QCOMPARE(QJsonDocument::fromJson(c.body()).object().value("name").toString(), QStringLiteral("Studio"));
    }

    // Both requests would be answered 200, so the count is what shows that the second one was
    // dropped. The first also has its method in lower case and is still served as the open GET
    // ping, which another method wouldn't be.
    void onlyTheFirstPipelinedRequestIsAnswered()
    {
        Rig rig;
        rig.make().start();
        Client c(rig.lanPort, "get /api/ping HTTP/1.1\r\n\r\nGET /api/ping HTTP/1.1\r\n\r\n");
        QVERIFY(c.waitClosed());
        QCOMPARE(c.received.count("HTTP/1.1 200 OK"), 1);
        QVERIFY(c.received.contains("Connection: close\r\n"));
    }

    void parserErrorsAreAnswered_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::newRow("malformed") << QByteArray("NONSENSE\r\n\r\n") << 400;
        // 64 * 1024 + 1 bytes without any line end: the size alone is refused, before there is a
        // line to parse.
        QTest::newRow("head too large") << QByteArray(65537, 'a') << 431;
        // This head is well formed and complete, blank line included. It shows that the limit also
        // holds when the end of the head arrives together with the excess.
        QTest::newRow("70 KB head in one piece")
            << QByteArray("GET /api/ping HTTP/1.1\r\nX-Fill: ") + QByteArray(70000, 'b') + "\r\n\r\n"
            << 431;
        // Transfer-Encoding is refused outright instead of being decoded.
        QTest::newRow("chunked") << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n") << 400;
    }

    void parserErrorsAreAnswered()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        Rig rig;
        rig.make().start();
        Client c(rig.lanPort, bytes, true);
        QVERIFY(c.waitClosed());
        QCOMPARE(c.status(), status);
        // The text is the same for 400 and 431; only the status tells the reasons apart.
        QCOMPARE(c.body(), QByteArray(R"({"error":"Invalid request"})"));
    }

    void fileBodyArrivesIntact()
    {
        Rig rig;
        auto &server = rig.make();
        QByteArray content(600000, Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char((i * 7919) % 251);
        const QString path = rig.dir.filePath(QStringLiteral("track.bin"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closed before the server starts, so the content is out of QFile's buffer by the time a
        // request opens the path.
        f.close();
        rig.settings->setCompanionAllowPlainToken(true);
        // A route added with addRoute() is behind authentication like the built-in ones, so the
        // token has to be known and plain tokens allowed.
        rig.settings->setCompanionTokens({kToken});
        server.addRoute(QStringLiteral("GET"), QStringLiteral("/test/file"),
                        [path](const HTTPRequest &r, const QString &, CompanionServer::Reply reply) {
                            const auto opened = HTTPResponse::openFile(path);
                            // The Range header decides between the whole file (200) and a part
                            // (206), which is why the same route serves both requests below.
                            reply(HTTPResponse::fileRange(path, opened->second,
                                                          QStringLiteral("application/octet-stream"),
                                                          r.header(QStringLiteral("range")), opened->first));
                        });
        server.start();
        Client whole(rig.lanPort, "GET /test/file HTTP/1.1\r\nX-Tavrin-Token: " + kToken.toLatin1() + "\r\n\r\n");
        QVERIFY(whole.waitClosed());
        QCOMPARE(whole.status(), 200);
        QCOMPARE(whole.body(), content);
        // A suffix range asks for the last bytes of the file: 600000 - 75712 = 524288, so the part
        // runs from offset 524288 to 599999 and has to equal the right end of the content.
        Client part(rig.lanPort, "GET /test/file HTTP/1.1\r\nRange: bytes=-75712\r\nX-Tavrin-Token: "
                                     + kToken.toLatin1() + "\r\n\r\n");
        QVERIFY(part.waitClosed());
        QCOMPARE(part.status(), 206);
        QCOMPARE(part.body(), content.right(75712));
    }

    // More than the socket buffers hold, to a reader that stalls: the body
    // waits for the reader instead of failing or losing bytes; stopping the
    // server meanwhile, or a socket that can no longer send, cuts it short
    // (and never ends the process). Either way the file is let go.
    void largeFileToAStallingReader_data()
    {
        // What happens once the transfer has stalled: the client starts reading, the server is
        // stopped, or the server's socket loses its sending side.
        QTest::addColumn<QString>("pause");
        QTest::newRow("read after the pause") << "read";
        QTest::newRow("server stopped in the pause") << "stop";
        QTest::newRow("sending side shut in the pause") << "shut";
    }
    void largeFileToAStallingReader()
    {
        QFETCH(QString, pause);
        Rig rig;
        rig.deps.limits.firstByteTimeout = std::chrono::minutes(5); // the request waits for the buffers to be set
        auto &server = rig.make();
        const QString path = rig.dir.filePath(QStringLiteral("large.bin"));
        rig.settings->setCompanionAllowPlainToken(true);
        rig.settings->setCompanionTokens({kToken});
        // The file doesn't exist yet. Its size depends on the buffers measured below, and the
        // handler opens it only on request.
        serveFile(server, path);
        server.start();
        // Both ends' buffers bounded, and the body many times what they hold
        // as the kernel reads them back: it can never all be in flight.
        const int bound = 64 * 1024;
        PlainClient c(rig.lanPort, bound);
        QVERIFY(c.fd >= 0);
        int serverEnd = -1;
        // The client is connected as soon as the kernel has finished the handshake, but the server
        // accepts only when its event loop runs. The macro keeps running events and tries again.
        QTRY_VERIFY((serverEnd = serverEndOf(rig.lanPort, c.localPort())) >= 0);
        // Set before the request goes out, so that no part of the body is queued under a larger
        // buffer.
        QVERIFY(::setsockopt(serverEnd, SOL_SOCKET, SO_SNDBUF, &bound, sizeof bound) == 0);
        // Linux reports twice the size that was set. If it grants 64 KiB at both ends, each reads
        // back as 131072, `held` is 262144, and 32 times that gives a body of 8388608 bytes. With
        // smaller buffers the 4 MiB floor applies.
        const qsizetype held = intOption(c.fd, SO_RCVBUF) + intOption(serverEnd, SO_SNDBUF);
        QVERIFY(held > 0);
        const QByteArray content = writePattern(path, std::max<qsizetype>(4 * 1024 * 1024, 32 * held));
        QVERIFY(c.send("GET /test/file HTTP/1.1\r\nX-Tavrin-Token: " + kToken.toLatin1() + "\r\n\r\n"));
        QVERIFY(waitStalled(c.fd, serverEnd)); // nothing read meanwhile
        if (pause == QLatin1String("stop"))
            server.stop();
        else if (pause == QLatin1String("shut"))
            QVERIFY(::shutdown(serverEnd, SHUT_WR) == 0);
        // The client reads for the first time here. Even in the cut-short cases bytes already
        // queued may still arrive before the end, so the test asks for the close and not for an
        // empty reply.
        QVERIFY(c.readToEnd(120000));
        if (pause != QLatin1String("read")) {
            // The body is at least 32 times what both buffers report, so a transfer ended during
            // the stall can't have delivered all of it.
            QVERIFY(c.body().size() < content.size());
            QTRY_COMPARE(server.liveConnectionCount(), 0);
        } else {
            QCOMPARE(c.status(), 200);
            QVERIFY(c.body() == content);
        }
        // Applies to all three cases, and is retried because the server may let go of the file a
        // little after the client has seen the close.
        QTRY_VERIFY(!isOpen(path));
    }

    // A file shorter than announced: its bytes, then the close.
    void fileEndingEarlyClosesAfterItsBytes()
    {
        Rig rig;
        auto &server = rig.make();
        const QString path = rig.dir.filePath(QStringLiteral("short.bin"));
        const QByteArray content = writePattern(path, 300000);
        rig.settings->setCompanionAllowPlainToken(true);
        rig.settings->setCompanionTokens({kToken});
        // Announces 1000 bytes that the file can't supply.
        serveFile(server, path, 1000);
        server.start();
        Client c(rig.lanPort, "GET /test/file HTTP/1.1\r\nX-Tavrin-Token: " + kToken.toLatin1() + "\r\n\r\n");
        QVERIFY(c.waitClosed());
        // The head has already promised 301000 bytes when the file runs out at 300000, so the
        // status can't change any more. Closing before the promised length is what tells the
        // client that the body is incomplete.
        QVERIFY(c.received.contains("Content-Length: 301000\r\n"));
        QVERIFY(c.body() == content);
        QTRY_VERIFY(!isOpen(path));
    }

    void connectionsOverTheLimitAreRefused()
    {
        Rig rig;
        // Has to be set before make(), which builds the server from `deps`.
        rig.deps.connectionLimit = 4;
        rig.make().start();
        std::vector<std::unique_ptr<Client>> held;
        // The request line is there but the blank line is missing, so the server keeps waiting and
        // each client occupies a place without being answered.
        for (int i = 0; i < 4; ++i)
            held.push_back(std::make_unique<Client>(rig.lanPort, QByteArray("GET /api/ping HTTP/1.1\r\n")));
        // Makes sure that the four are counted before the fifth connects; otherwise it could be
        // let in ahead of one of them.
        QTRY_COMPARE(rig.server->liveConnectionCount(), 4);
        Client fifth(rig.lanPort, "GET /api/ping HTTP/1.1\r\n\r\n");
        QVERIFY(fifth.waitClosed());
        QCOMPARE(fifth.status(), 503);
        // The refusal names a waiting time, so a client can tell a busy server from a failing one.
        QVERIFY(fifth.received.contains("Retry-After: 2\r\n"));
        // One finishes: the next is served.
        held.front()->send("\r\n");
        QVERIFY(held.front()->waitClosed());
        // Waits for the place to be given back on the server's side. Connecting as soon as the
        // client sees the close could still meet a full count.
        QTRY_COMPARE(rig.server->liveConnectionCount(), 3);
        Client next(rig.lanPort, "GET /api/ping HTTP/1.1\r\n\r\n");
        QVERIFY(next.waitClosed());
        QCOMPARE(next.status(), 200);
    }

    // One address holding idle sockets leaves room for every other device: its
    // connections past its share are answered 503, and the rest of the server
    // serves another address at once.
    void onePeerCannotShutOthersOut()
    {
        Rig rig;
        rig.deps.limits.firstByteTimeout = std::chrono::minutes(5); // the idle sockets stay for the whole test
        rig.make().start();
        const QHostAddress flooder(QStringLiteral("127.0.0.2"));
        // Holds the clients until the test ends, since destroying one closes its socket and frees
        // its place.
        std::vector<std::unique_ptr<Client>> idle;
        for (int i = 0; i < 200; ++i)
            idle.push_back(std::make_unique<Client>(rig.lanPort, QByteArray(), false, flooder));
        const auto refused = [&idle] {
            // An admitted client has received nothing, so its status is 0 and it isn't counted.
            return int(std::count_if(idle.cbegin(), idle.cend(), [](const auto &c) { return c->status() == 503; }));
        };
        // The exact number matters: fewer refusals would mean that the share isn't enforced, more
        // that it is cut too small. The long time-out leaves room for 200 connections on a slow
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(refused(), 200 - CompanionServer::maxConnectionsPerPeer, 60000);
        QCOMPARE(rig.server->liveConnectionCount(), CompanionServer::maxConnectionsPerPeer);

        rig.settings->setCompanionTokens({kToken});
        // Signed with an empty query and body, as the request is sent, and with the server's own
        // clock, so the time stamp lies inside the accepted window.
        const QString auth = RequestSigning::header(kToken, QStringLiteral("GET"), QStringLiteral("/api/relay"), {}, {},
                                                    rig.server->wallNow());
        Client normal(rig.lanPort, "GET /api/relay HTTP/1.1\r\nX-Tavrin-Auth: " + auth.toUtf8() + "\r\n\r\n");
        QVERIFY(normal.waitClosed());
        QCOMPARE(normal.status(), 200);
    }

    // Idle sockets flooding one entry (the relay from loopback, or the local
    // network from several addresses) fill only that entry's budget: a
    // request through the other one is answered at once.
    void oneEntryCannotShutTheOtherOut_data()
    {
        QTest::addColumn<bool>("floodRelay");
        QTest::newRow("relay flood, LAN request") << true;
        QTest::newRow("LAN flood, relay request") << false;
    }

    void oneEntryCannotShutTheOtherOut()
    {
        QFETCH(bool, floodRelay);
        Rig rig;
        rig.deps.limits.firstByteTimeout = std::chrono::minutes(5);
        rig.make().start();
        // The relay input may come up later than the server itself, so it is awaited before the
        // flood.
        QTRY_VERIFY(rig.server->relayIngressRunning());
        std::vector<std::unique_ptr<Client>> idle;
        // The relay's share is taken out of the total, and the local network gets the rest. The
        // two budgets therefore add up to maxConnections and neither can eat into the other.
        const int budget = floodRelay ? CompanionServer::maxRelayConnections
                                      : CompanionServer::maxConnections - CompanionServer::maxRelayConnections;
        // 40 more than fit, so exactly 40 have to be refused.
        const int flood = budget + 40;
        for (int i = 0; i < flood; ++i) {
            const QHostAddress from(QStringLiteral("127.0.0.%1").arg(2 + i / CompanionServer::maxConnectionsPerPeer));
            idle.push_back(floodRelay ? std::make_unique<Client>(rig.relayPort, QByteArray())
                                      : std::make_unique<Client>(rig.lanPort, QByteArray(), false, from));
        }
        const auto refused = [&idle] {
            return int(std::count_if(idle.cbegin(), idle.cend(), [](const auto &c) { return c->status() == 503; }));
        };
        QTRY_COMPARE_WITH_TIMEOUT(refused(), flood - budget, 60000);
        QCOMPARE(rig.server->liveConnectionCount(), budget);

        // Sent while the flood is still being held, through the entry that wasn't flooded.
        Client other(floodRelay ? rig.lanPort : rig.relayPort, "GET /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(other.waitClosed());
        QCOMPARE(other.status(), 200);
    }

    // Heads that could otherwise hold the connection until its time-out are
    // answered as soon as the offending bytes are in, the socket still open.
    void brokenHeadsAreAnsweredAtOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        // A request line without a version. There is no blank line after it, so a server waiting
        // for the end of the head would wait in vain.
        QTest::newRow("HTTP/0.9") << QByteArray("GET /api/ping\r\n") << 400;
        // Without \r\n the end of the head would never be recognized, so a line ended by \n alone
        // is refused as it arrives.
        QTest::newRow("bare LF") << QByteArray("GET /api/ping HTTP/1.1\nHost: 127.0.0.1\n") << 400;
        // The NUL is put in afterwards because a QByteArray made from a C string stops at the
        // first NUL and would leave it out.
        QTest::newRow("NUL") << QByteArray("GET /api/ping HTTP/1.1\r\nHost: a@").replace('@', '\0') << 400;
        // Well formed but with a version the server doesn't speak, hence 505 and not 400.
        QTest::newRow("HTTP/9.9") << QByteArray("GET /api/ping HTTP/9.9\r\n") << 505;
        QTest::newRow("line without colon")
            << QByteArray("GET /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\nbroken\r\n\r\n") << 400;
    }

    void brokenHeadsAreAnsweredAtOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        // Five minutes for a request against a wait of one minute below: a close within the wait
        // can't be the time-out.
        Rig rig(std::chrono::minutes(5));
        rig.make().start();
        Client c(rig.lanPort, bytes);
        QVERIFY(c.waitClosed(60000));
        QCOMPARE(c.status(), status);
        QCOMPARE(c.body(), QByteArray(R"({"error":"Invalid request"})"));
    }

    // A socket that sends nothing is closed long before the request time-out.
    void silentConnectionIsClosedEarly()
    {
        Rig rig(std::chrono::minutes(5));
        // A separate limit for the time until the first byte. With the request time-out at five
        // minutes, only this one can explain a close within the minute waited.
        rig.deps.limits.firstByteTimeout = 200ms;
        rig.make().start();
        Client silent(rig.lanPort, QByteArray());
        QVERIFY(silent.waitClosed(60000));
        QVERIFY(silent.received.isEmpty());
        QTRY_COMPARE(rig.server->liveConnectionCount(), 0);
    }

    void portFallback()
    {
        // Runs once with the default port free and once with it taken.
        for (const bool taken : {false, true}) {
            Rig rig;
            QTcpServer blocker;
            // The blocker listens until the end of the pass, so the server has to settle for
            // another port and must still count as running.
            if (taken)
                QVERIFY(blocker.listen(QHostAddress::LocalHost, rig.lanPort));
            auto &server = rig.make();
            server.start();
            QVERIFY(server.isRunning());
            QVERIFY(server.port());
            // Equal to the default port exactly when nobody held it. The other port isn't fixed,
            // so the test always asks the server for it.
            QCOMPARE(*server.port() == rig.lanPort, !taken);
            // The advertised record has to carry the port really in use, since clients couldn't
            // find the server on a fallback port otherwise.
            QCOMPARE(rig.advertised.last(), QStringLiteral("Studio _tavrin._tcp %1").arg(*server.port()));
            // Brings pending events into the list before it is read.
            rig.diagnostics->flush();
            const auto events = rig.diagnostics->recentEvents();
            QCOMPARE(events.last().name, QStringLiteral("serverStarted"));
            QCOMPARE(events.last().data.value(QStringLiteral("defaultPort")),
                     taken ? QStringLiteral("false") : QStringLiteral("true"));
            Client c(*server.port(), "GET /api/ping HTTP/1.1\r\n\r\n");
            QVERIFY(c.waitClosed());
            QCOMPARE(c.status(), 200);
        }
    }

    void relayIngressRetries()
    {
        Rig rig;
        QTcpServer blocker;
        // Takes the relay port before the start. The server has to run all the same, with the
        // relay input alone missing.
        QVERIFY(blocker.listen(QHostAddress::LocalHost, rig.relayPort));
        auto &server = rig.make();
        server.start();
        QVERIFY(server.isRunning());
        QVERIFY(!server.relayIngressRunning());
        // The wait doubles from 5 to 40 s; the next would be 80 and is held at 60, where it stays.
        // The rig records timers instead of waiting for them, so no real time passes.
        for (const int wait : {5, 10, 20, 40, 60, 60}) {
            QVERIFY(server.lastErrorText().startsWith(
                QStringLiteral("Remote Access input (port %1) couldn't start: ").arg(rig.relayPort)));
            QVERIFY(server.lastErrorText().endsWith(QStringLiteral("Retrying in %1 s.").arg(wait)));
            // One timer at most is pending: a retry that left the old one behind would show as 2
            // here.
            QCOMPARE(rig.timers.size(), 1);
            QCOMPARE(rig.timers.first().delay, std::chrono::milliseconds(wait * 1000));
            // Runs the retry at once. The port is still blocked, so it fails and sets the message
            // and the timer that the next pass checks.
            rig.fireTimers();
        }
        rig.diagnostics->flush();
        QStringList retries;
        for (const auto &e : rig.diagnostics->recentEvents())
            if (e.name == QLatin1String("ingressFailed"))
                retries << e.data.value(QStringLiteral("retryS"));
        QCOMPARE(retries.mid(0, 4), (QStringList{"5", "10", "20", "40"}));
        // With the port free, the retry still pending from the last pass succeeds.
        blocker.close();
        rig.fireTimers();
        QVERIFY(server.relayIngressRunning());
        // Success clears the error and also sets the delay back to 5 s, so a later failure starts
        // the sequence from the beginning.
        QVERIFY(!server.lastError());
        QCOMPARE(server.relayRetryDelay(), 5.0);

        // Through the relay: pairing is refused, ping answers; on the LAN the same pair request reaches its route.
        Client relayPair(rig.relayPort, post("/api/pair", 2) + "{}");
        QVERIFY(relayPair.waitClosed());
        QCOMPARE(relayPair.status(), 403);
        QCOMPARE(QJsonDocument::fromJson(relayPair.body()).object().value("error").toString(),
                 QStringLiteral("Pairing only works on your home Wi-Fi."));
        // The same bytes as through the relay. 400 is the pair route's own answer to a body it
        // can't use, which shows that the 403 came from the entry and not from the request.
        Client lanPair(*server.port(), post("/api/pair", 2) + "{}");
        QVERIFY(lanPair.waitClosed());
        QCOMPARE(lanPair.status(), 400);
        // A foreign host name is accepted through the relay, while on the local network such a
        // name is refused with 403.
        Client relayPing(rig.relayPort, "GET /api/ping HTTP/1.1\r\nHost: anything.example.com\r\n\r\n");
        QVERIFY(relayPing.waitClosed());
        QCOMPARE(relayPing.status(), 200);

        // A stop during a retry wait leaves no retry behind.
        server.stop();
        QVERIFY(!server.isRunning());
        QVERIFY(!server.relayIngressRunning());
    }

    void stopEndsPresenceLeaseAndSheet()
    {
        Rig rig;
        auto &server = rig.make();
        server.start();
        // The lease runs on the server's boot clock, not on the wall clock used for signatures.
        const auto now = server.bootNow();
        server.mutableLease().acquire(kToken, std::nullopt, std::nullopt, now);
        server.setPresenceByDevice({{kToken, {}}});
        // The handler is called directly, so no credentials or connection are needed to bring up
        // the pairing sheet.
        QVERIFY(server.handlePairIntent(request("POST", "/api/pair/intent", R"({"deviceName":"Phone"})")).status
                == 200);
        QVERIFY(server.isShowingPairingSheet());
        // One stop has to clear three independent states: presence, the lease's holder and the
        // sheet.
        server.stop();
        QVERIFY(server.presenceByDevice().isEmpty());
        QVERIFY(!server.lease().holder());
        QCOMPARE(server.lease().epoch(), qint64(1));
        QVERIFY(!server.isShowingPairingSheet());
        server.start();
        QVERIFY(server.isRunning());
        // A second start gets the default port again, so the stop really gave up the listening
        // socket.
        QCOMPARE(*server.port(), rig.lanPort);
    }

    void hostNames_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("local");
        // Accepted: no host at all, any IP address (even a public one), whatever stands in
        // brackets, localhost, and .local names in any case, with a trailing dot or a port.
        for (const char *h : {"", "10.0.0.7:47365", "8.8.8.8", "[fe80::1]:47365", "[anything]", "localhost",
                              "MyMac.local", "mymac.local.:47365"})
            QTest::newRow(h) << QString::fromLatin1(h) << true;
        // Refused: a colon without a port, text after the bracket or in the port, IPv6 without
        // brackets, and names that merely resemble a local one. "mymac.localdomain" contains
        // .local but doesn't end with it, and "10.0.0.7.mymac.lan" only begins like an address.
        for (const char *h : {"mymac.local:", "[::1]:", "[::1]x", "::1", "mymac.lan", "mymac.localdomain",
                              "10.0.0.7.mymac.lan", "host:80a"})
            QTest::newRow(h) << QString::fromLatin1(h) << false;
    }

    void hostNames()
    {
        QFETCH(QString, host);
        QFETCH(bool, local);
        QCOMPARE(CompanionServer::isLocalHost(host), local);
    }

    void peers_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        for (const char *a : {"127.0.0.1", "10.1.2.3", "172.31.255.1", "192.168.178.20", "169.254.3.3", "::1",
                              "fe80::1", "fd12::5", "::ffff:192.168.1.9", "203.0.113.7"})
            QTest::newRow(a) << QString::fromLatin1(a) << (QByteArray(a) != "203.0.113.7");
        for (const char *a : {"172.32.0.1", "8.8.8.8", "2001:db8::1", "::ffff:8.8.8.8"})
            QTest::newRow(a) << QString::fromLatin1(a) << false;
    }

    void peers()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        // This computer sits in 203.0.113.0/24: its own subnet is served.
        const QList<PeerPolicy::Subnet> own = {QHostAddress::parseSubnet(QStringLiteral("203.0.113.0/24"))};
        QCOMPARE(PeerPolicy::isAllowed(QHostAddress(address), own), allowed || address == QLatin1String("203.0.113.7"));
        QCOMPARE(PeerPolicy::isAllowed(QHostAddress(address), {}), allowed);
    }

    void guardsAndOpenRoutes_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("header"); // "Name: value"
        QTest::addColumn<bool>("viaRelay");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("ping") << "GET"
                              << "/api/ping"
                              << "" << false << 200 << "";
        QTest::newRow("ping over relay") << "GET"
                                         << "/api/ping"
                                         << "Host: x.example.com" << true << 200 << "";
        // The open route matches its path exactly. One more slash, or another method as in the
        // next row, and the request needs credentials.
        QTest::newRow("ping/ needs auth") << "GET"
                                          << "/api/ping/"
                                          << "" << false << 401 << "Invalid or missing X-Tavrin-Token";
        QTest::newRow("HEAD ping needs auth") << "HEAD"
                                              << "/api/ping"
                                              << "" << false << 401 << "Invalid or missing X-Tavrin-Token";
        // /api/pairing isn't /api/pair, yet gets the same refusal: through the relay the guard
        // goes by the beginning of the path, whatever the method, and comes before authentication.
        QTest::newRow("pairing over relay") << "POST"
                                            << "/api/pairing"
                                            << "" << true << 403 << "Pairing only works on your home Wi-Fi.";
        QTest::newRow("GET pair over relay") << "GET"
                                             << "/api/pair"
                                             << "" << true << 403 << "Pairing only works on your home Wi-Fi.";
        QTest::newRow("browser") << "GET"
                                 << "/api/ping"
                                 << "Origin: null" << false << 403 << "Requests from a web browser aren't allowed";
        // The header's presence is enough. Testing for a value that isn't empty would let this
        // request through.
        QTest::newRow("browser, empty value")
            << "GET"
            << "/api/ping"
            << "Sec-Fetch-Mode:" << false << 403 << "Requests from a web browser aren't allowed";
        // The guard against browsers doesn't cover /audio/, so the request gets as far as
        // authentication and fails there with 401 instead of 403.
        QTest::newRow("browser header on audio")
            << "GET"
            << "/audio/x"
            << "Origin: null" << false << 401 << "Invalid or missing X-Tavrin-Token";
        QTest::newRow("foreign host") << "GET"
                                      << "/api/ping"
                                      << "Host: mymac.lan" << false << 403
                                      << "Unknown server address (only local addresses allowed)";
        QTest::newRow("no paired devices") << "GET"
                                           << "/api/relay"
                                           << "" << false << 401 << "Invalid or missing X-Tavrin-Token";
    }

    void guardsAndOpenRoutes()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, header);
        QFETCH(bool, viaRelay);
        QFETCH(int, status);
        QFETCH(QString, error);
        Rig rig;
        rig.make();
        QHash<QString, QString> headers;
        // Splits at the first colon only, so a value that contains colons itself stays whole.
        // "Sec-Fetch-Mode:" gives the name with an empty value.
        if (!header.isEmpty())
            headers.insert(header.section(QLatin1Char(':'), 0, 0), header.section(QLatin1Char(':'), 1).trimmed());
        HTTPRequest r = request(method, path, {}, headers);
        r.viaRelay = viaRelay;
        const HTTPResponse out = rig.route(r);
        QCOMPARE(out.status, status);
        if (!error.isEmpty())
            QCOMPARE(bodyObject(out).value("error").toString(), error);
        // The rows that expect 200 all ask for ping, so one fixed object serves them.
        if (status == 200)
            QCOMPARE(bodyObject(out), (QJsonObject{{"app", "Tavrin"}, {"proto", 3}, {"name", "Studio"}}));
    }

    // A 404 "Unknown endpoint" is a success for the credentials: the request passed authentication
    // and merely found no route. The tests use it for /audio/, where the rig has none.
    void authentication_data()
    {
        QTest::addColumn<QString>("credential"); // signed, badsig, token, token-query, url, badurl, oldurl, none
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("viaRelay");
        QTest::addColumn<bool>("plainAllowed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("error");
        const QString signedOnly = QStringLiteral("Signed request required. Update Tavrin on your iPhone or iPad.");
        const QString badSig = QStringLiteral("Invalid signature. Make sure Tavrin is up to date on both devices.");
        const QString missing = QStringLiteral("Invalid or missing X-Tavrin-Token");
        QTest::newRow("signed") << "signed"
                                << "/api/relay" << false << false << 200 << ""
                                << "";
        QTest::newRow("signed over relay") << "signed"
                                           << "/api/relay" << true << false << 200 << ""
                                           << "";
        QTest::newRow("signed, unknown route") << "signed"
                                               << "/api/nothing" << false << false << 404 << ""
                                               << "Unknown endpoint";
        QTest::newRow("signed, debug undo") << "signed"
                                            << "/api/debug/undo-last-apply" << false << false << 404 << ""
                                            << "Not found";
        // A signature that is present decides alone: the valid token beside it doesn't help, even
        // with plain tokens allowed.
        QTest::newRow("bad signature beside a token")
            << "badsig+token"
            << "/api/relay" << false << true << 401 << "auth_invalid" << badSig;
        QTest::newRow("plain token, setting off")
            << "token"
            << "/api/relay" << false << false << 401 << "auth_invalid" << signedOnly;
        QTest::newRow("plain token, setting on") << "token"
                                                 << "/api/relay" << false << true << 200 << ""
                                                 << "";
        // The setting for plain tokens applies to the local network; through the relay the same
        // token is refused.
        QTest::newRow("plain token over relay") << "token"
                                                << "/api/relay" << true << true << 401 << "auth_invalid" << signedOnly;
        QTest::newRow("unknown plain token") << "othertoken"
                                             << "/api/relay" << false << true << 401 << "token_unknown" << missing;
        // A token in the query counts under /audio/ and nowhere else, so here it is as if none had
        // been sent.
        QTest::newRow("query token off audio") << "token-query"
                                               << "/api/relay" << false << true << 401 << "auth_invalid" << missing;
        QTest::newRow("query token on audio") << "token-query"
                                              << "/audio/t1" << false << true << 404 << ""
                                              << "Unknown endpoint";
        QTest::newRow("signed URL") << "url"
                                    << "/audio/t1" << false << false << 404 << ""
                                    << "Unknown endpoint";
        QTest::newRow("signed URL nested path") << "url"
                                                << "/audio/a/b" << false << false << 404 << ""
                                                << "Unknown endpoint";
        QTest::newRow("bad URL signature") << "badurl"
                                           << "/audio/t1" << false << false << 401 << "auth_invalid" << badSig;
        // Unlike a bad signature in the header, a bad one in the URL falls back to the token in
        // the query, provided that plain tokens are allowed. The next row shows the same request
        // with the setting off.
        QTest::newRow("bad URL signature, token saves") << "badurl+token-query"
                                                        << "/audio/t1" << false << true << 404 << ""
                                                        << "Unknown endpoint";
        QTest::newRow("bad URL signature, token, setting off")
            << "badurl+token-query"
            << "/audio/t1" << false << false << 401 << "auth_invalid" << badSig;
        QTest::newRow("expired URL") << "oldurl"
                                     << "/audio/t1" << false << false << 401 << "auth_stale"
                                     << "Request expired or repeated. Check date, time and time zone on both devices.";
        QTest::newRow("nothing") << "none"
                                 << "/api/relay" << false << false << 401 << "auth_invalid" << missing;
    }

    void authentication()
    {
        QFETCH(QString, credential);
        QFETCH(QString, path);
        QFETCH(bool, viaRelay);
        QFETCH(bool, plainAllowed);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(QString, error);
        Rig rig;
        // The token in use is the second one stored, so a check that looked only at the first
        // would fail.
        rig.settings->setCompanionTokens({QStringLiteral("11111111-2222-3333-4444-555555555555"), kToken});
        rig.settings->setCompanionAllowPlainToken(plainAllowed);
        auto &server = rig.make();
        const QDateTime now = server.wallNow();
        HTTPRequest r = request(
            path.startsWith(QLatin1String("/api/debug")) ? QStringLiteral("POST") : QStringLiteral("GET"), path);
        r.viaRelay = viaRelay;
        if (credential.contains(QLatin1String("signed")) || credential.contains(QLatin1String("badsig"))) {
            QString h = RequestSigning::header(kToken, r.method, r.path, {}, {}, now);
            // Puts one character in front of the signature. The header keeps its form, so the
            // refusal comes from checking the signature and not from parsing.
            if (credential.contains(QLatin1String("badsig")))
                h.replace(QStringLiteral("sig="), QStringLiteral("sig=x"));
            r.headers.insert(QStringLiteral("x-tavrin-auth"), h);
        }
        // Matches url, badurl and oldurl, alone or combined with a token. The assignment replaces
        // the whole query, so the plain token has to be inserted after it. A URL signed a day ago
        // is rightly signed but expired.
        if (credential.contains(QLatin1String("url")))
            r.query = RequestSigning::signedQuery(kToken, path, {{QStringLiteral("q"), QStringLiteral("low")}},
                                                  credential.contains(QLatin1String("old")) ? now.addDays(-1) : now);
        // Changes a parameter after signing, from low to high, so the signature no longer fits the
        // query.
        if (credential.contains(QLatin1String("badurl")))
            r.query[QStringLiteral("q")] = QStringLiteral("high");
        // Written so that "token-query" and "othertoken" don't match: the first belongs in the
        // query, the second sends a different value.
        if (credential == QLatin1String("token") || credential.endsWith(QLatin1String("+token")))
            r.headers.insert(QStringLiteral("x-tavrin-token"), kToken);
        if (credential == QLatin1String("othertoken"))
            r.headers.insert(QStringLiteral("x-tavrin-token"), QStringLiteral("99999999-2222-3333-4444-555555555555"));
        if (credential.contains(QLatin1String("token-query")))
            r.query.insert(QStringLiteral("token"), kToken);
        const HTTPResponse out = rig.route(r);
        QCOMPARE(out.status, status);
        if (!reason.isEmpty())
            QCOMPARE(bodyObject(out).value("reason").toString(), reason);
        if (!error.isEmpty())
            QCOMPARE(bodyObject(out).value("error").toString(), error);
        if (status == 200)
            QCOMPARE(bodyObject(out), (QJsonObject{{"relayID", ""}}));
    }

    void replayedSignedRequestIsStale()
    {
        Rig rig;
        rig.settings->setCompanionTokens({kToken});
        auto &server = rig.make();
        HTTPRequest r = request(QStringLiteral("GET"), QStringLiteral("/api/relay"));
        // The header holds a nonce, and the same request object is routed twice below, so the
        // second pass repeats it exactly.
        r.headers.insert(QStringLiteral("x-tavrin-auth"),
                         RequestSigning::header(kToken, r.method, r.path, {}, {}, server.wallNow()));
        QCOMPARE(rig.route(r).status, 200);
        const HTTPResponse again = rig.route(r);
        // The signature is still right and the time still fits; the remembered nonce alone turns
        // the 200 into 401.
        QCOMPARE(again.status, 401);
        QCOMPARE(bodyObject(again).value("reason").toString(), QStringLiteral("auth_stale"));
    }

    void nonceMemoryPurgesOnlyOldEntries()
    {
        Rig rig;
        auto &server = rig.make();
        const QDateTime t0 = server.wallNow();
        // All entries share the time t0, so they reach the age limit together.
        for (int i = 0; i < 5001; ++i)
            QVERIFY(server.rememberNonce(QString::number(i), t0));
        QVERIFY(server.rememberNonce(QStringLiteral("young"), t0.addSecs(599)));
        QCOMPARE(server.rememberedNonceCount(), 5002);
        // At 599 s the first nonce is still known and a repeat is refused.
        QVERIFY(!server.rememberNonce(QStringLiteral("0"), t0.addSecs(599)));
        // At 600 s the 5001 entries from t0 have reached their age limit and go. "young" is one
        // second old and stays, which with "late" makes 2.
        QVERIFY(server.rememberNonce(QStringLiteral("late"), t0.addSecs(600)));
        QCOMPARE(server.rememberedNonceCount(), 2);
    }

    // Full, the memory never forgets a nonce whose request could still pass
    // the clock window: a new one is refused until the oldest is past it, and
    // then takes the oldest's place.
    void fullNonceMemoryKeepsReplayableEntries()
    {
        // Room for three, so that the memory is full after a, b and c.
        NonceMemory memory(3);
        const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        for (const char *n : {"a", "b", "c"})
            QVERIFY(memory.remember(QString::fromLatin1(n), t0));
        // At exactly the permitted clock skew a request from t0 could still be accepted, so none
        // of the three may be dropped and "d" is refused although it is new.
        QVERIFY(!memory.remember(QStringLiteral("d"), t0.addSecs(RequestVerification::maxClockSkew)));
        QVERIFY(!memory.remember(QStringLiteral("a"), t0.addSecs(RequestVerification::maxClockSkew)));
        // Past the window the oldest entry, "a", gives way to "d", and the size stays at 3.
        QVERIFY(memory.remember(QStringLiteral("d"), t0.addSecs(RequestVerification::maxClockSkew + 2)));
        QCOMPARE(memory.size(), 3);
        // "b" is as old as "a" was but is still remembered: making room removes one entry, not all
        // that have expired.
        QVERIFY(!memory.remember(QStringLiteral("b"), t0.addSecs(RequestVerification::maxClockSkew + 2)));
        QVERIFY(!memory.remember(QStringLiteral("d"), t0.addSecs(RequestVerification::maxClockSkew + 2)));
    }
};

// Supplies main() with the application object that the event loop needs. The .moc file has to be
// included after the class because a Q_OBJECT class defined in a .cpp has no header for moc to
// process.
QTEST_MAIN(TestCompanionServer)
#include "tst_companionserver.moc"
