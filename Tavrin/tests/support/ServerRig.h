/*
 * Builds a CompanionServer on loopback whose time, timers, advertising and relay activation are in
 * the test's hands. The rig's constructor only fills in the dependencies; make creates the server
 * from them, so a test can change them in between. Requests reach it in two ways: route calls the
 * router directly and returns its answer, while Client sends raw bytes over TCP and gathers the
 * reply as the event loop runs. The clocks move only when a test moves them, and scheduled work
 * runs only when it fires the captured timers.
 */
#pragma once
// A companion server on loopback with fake clocks, captured timers and free
// ports, and a raw client that reads everything until the server closes.
#include "AppDefaults.h"
#include "AppSettings.h"
#include "CompanionServer.h"
#include "DiagnosticsLog.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <sys/socket.h>

namespace serverrig {

// Port 0 makes the system choose a free port. The probe closes on return, which frees the number
// for the server to bind.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Writes to a list the rig owns, so the calls can still be read after the server has dropped its
// advertiser. Each advert becomes one entry of name, type and port, and a withdrawal becomes its
// own entry, in call order.
class FakeAdvertiser final : public ServiceAdvertiser
{
public:
    explicit FakeAdvertiser(QStringList *calls) : m_calls(calls) {}
    void advertise(const QString &name, const QString &type, quint16 port) override
    {
        *m_calls << QStringLiteral("%1 %2 %3").arg(name, type).arg(port);
    }
    void withdraw() override { *m_calls << QStringLiteral("withdraw"); }

private:
    QStringList *m_calls;
};

struct Timer {
    std::chrono::milliseconds delay;
    std::function<void()> work;
};

// Wall and boot time are separate so that a test can set one alone, as when the user changes the
// system clock; advance moves both as real time would. They are atomic so that the clock hooks may
// read them from another thread.
struct Clocks {
    std::atomic<qint64> wallMs{QDateTime(QDate(2026, 5, 1), QTime(20, 0), Qt::UTC).toMSecsSinceEpoch()};
    std::atomic<qint64> bootMs{3600000};
    void advance(qint64 ms)
    {
        wallMs += ms;
        bootMs += ms;
    }
};

struct Rig {
    QTemporaryDir dir;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<DiagnosticsLog> diagnostics = std::make_unique<DiagnosticsLog>();
    std::shared_ptr<Clocks> clocks = std::make_shared<Clocks>();
    QList<Timer> timers;
    QStringList advertised;
    QStringList relayReasons;
    quint16 lanPort = freePort();
    quint16 relayPort = freePort();
    // Declared after the settings, log, timers and lists it reaches through the hooks, so it is
    // destroyed before them.
    std::unique_ptr<CompanionServer> server;
    CompanionServer::Dependencies deps;

    explicit Rig(std::chrono::milliseconds requestTimeout = std::chrono::seconds(15))
    {
        defaults = std::make_unique<AppDefaults>(dir.filePath(QStringLiteral("defaults.conf")));
        settings = std::make_unique<AppSettings>(defaults.get());
        deps.settings = settings.get();
        deps.defaults = defaults.get();
        deps.diagnostics = diagnostics.get();
        deps.autoActivateRelay = [this](const QString &reason) { relayReasons << reason; };
        // The clock hooks hold their own share of the clocks, not a pointer to the rig, so they
        // stay valid as long as any copy of them exists.
        auto c = clocks;
        deps.wallNow = [c] { return QDateTime::fromMSecsSinceEpoch(c->wallMs, Qt::UTC); };
        deps.bootNow = [c] { return BootClock::time_point(std::chrono::milliseconds(c->bootMs.load())); };
        // Nothing waits in real time: the delay is kept for tests to inspect and the work stays in
        // the list until fireTimers.
        deps.schedule = [this](std::chrono::milliseconds d, std::function<void()> w) {
            timers.append({d, std::move(w)});
        };
        deps.lanAddress = QHostAddress::LocalHost;
        deps.lanPort = lanPort;
        deps.relayPort = relayPort;
        deps.limits.requestTimeout = requestTimeout;
        // Kept short because this limit, like the request timeout, is not driven by the captured
        // clock values set above but given as a plain duration.
        deps.limits.drainDeadline = std::chrono::milliseconds(400);
        deps.makeAdvertiser = [this] { return std::make_unique<FakeAdvertiser>(&advertised); };
        deps.computerName = QStringLiteral("Studio");
        deps.interfaceSubnets = [] { return QList<PeerPolicy::Subnet>{}; };
    }

    CompanionServer &make()
    {
        // A second call replaces the server, and references from the first call then dangle. Call
        // this before route.
        server = std::make_unique<CompanionServer>(deps);
        return *server;
    }

    // Runs the captured timers due within `ms` (in order), dropping them.
    void fireTimers()
    {
        // The list is emptied before any work runs, so work that schedules again adds to the new
        // list instead of the one being walked, and waits for the next call.
        const QList<Timer> due = std::exchange(timers, {});
        for (const Timer &t : due)
            t.work();
    }

    // The router's answer for a request, on the main thread.
    HTTPResponse route(HTTPRequest request)
    {
        std::optional<HTTPResponse> out;
        server->route(request, [&](HTTPResponse r) { out = std::move(r); });
        // The callback writes to a local variable, so it must run before route returns. An answer
        // that would come later aborts the test program here.
        if (!out)
            qFatal("route did not answer at once");
        return *out;
    }
};

inline HTTPRequest request(const QString &method, const QString &path, const QByteArray &body = {},
                           const QHash<QString, QString> &headers = {}, const QueryItems &query = {})
{
    HTTPRequest r;
    r.method = method;
    r.path = path;
    r.body = body;
    // Names are stored in lower case, so "Content-Type" is found under "content-type".
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        r.headers.insert(it.key().toLower(), it.value());
    r.query = query;
    return r;
}

inline QJsonObject bodyObject(const HTTPResponse &r)
{
    // The body must be held as bytes; any other kind throws. Bytes that are not a JSON object give
    // an empty object.
    return QJsonDocument::fromJson(std::get<QByteArray>(r.body)).object();
}

// Sends `bytes` (optionally closing the sending side) and collects the reply
// until the server closes the connection.
struct Client {
    QTcpSocket socket;
    QByteArray received;
    bool closed = false;

    // `from`: the local address to connect from (any of 127.0.0.0/8 on loopback).
    Client(quint16 port, const QByteArray &bytes, bool halfClose = false, const QHostAddress &from = {})
    {
        // The local address has to be set before connecting; the server then sees it as the peer's
        // address.
        if (!from.isNull())
            socket.bind(from);
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [this] {
            // Picks up bytes that arrived together with the close, so the reply is whole once the
            // closed flag is set.
            received += socket.readAll();
            closed = true;
        });
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket, [this](QAbstractSocket::SocketError e) {
            // A refused connection never reports a disconnect, so it is marked closed here and
            // waitClosed need not run out its time.
            if (e == QAbstractSocket::RemoteHostClosedError || e == QAbstractSocket::ConnectionRefusedError)
                closed = true;
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!bytes.isEmpty() || halfClose) {
            QObject::connect(&socket, &QTcpSocket::connected, &socket, [this, bytes, halfClose] {
                socket.write(bytes);
                // The bytes must reach the system before the sending side is shut down below it,
                // since Qt's own buffer could no longer be sent afterwards. The receiving side
                // stays open for the reply.
                socket.flush();
                if (halfClose)
                    ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
            });
        }
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    [[nodiscard]] bool waitClosed(int ms = 5000)
    {
        // Runs the event loop while it waits, which is what lets the handlers above collect the
        // reply. False means the time ran out.
        return QTest::qWaitFor([this] { return closed || socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
    [[nodiscard]] int status() const
    {
        // Takes the second word of the status line, so "HTTP/1.1 404 X" gives 404; before anything
        // has arrived the result is 0.
        const QList<QByteArray> line = received.left(received.indexOf("\r\n")).split(' ');
        return line.size() > 1 ? line[1].toInt() : 0;
    }
    // Call this once the header's closing blank line has arrived; the body starts four bytes after
    // that line's position.
    [[nodiscard]] QByteArray body() const { return received.mid(received.indexOf("\r\n\r\n") + 4); }
};

} // namespace serverrig
