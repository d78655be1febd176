/*
 * Runs a RelayManager from start to finish inside a test, with its network, tools, time and
 * service manager replaced or recorded. The rig hands the manager a set of dependencies whose
 * callbacks lead back into the rig, so that each request and tool run leaves a trace a test can
 * read. Real requests and tool runs raise a shared in-flight count, which settle waits on. The
 * drive loop alternates between letting that work finish and jumping the manual clock to its next
 * deadline, so long pauses cost no real time. Answers must be set on the server before the request
 * that needs them arrives.
 */
#pragma once
// The relay with everything outside faked: Tavrin Server on 127.0.0.1 over
// TLS with a test certificate, a service manager that only records, a manual
// clock, counted tool runs, and a temporary home.
#include "AppDefaults.h"
#include "AppSettings.h"
#include "DiagnosticsLog.h"
#include "ManualClock.h"
#include "RelayManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace relayrig {

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing certificate shows up later as a
    // failed TLS handshake, not here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QSslCertificate testCertificate()
{
    // The same certificate serves both ends: the fake server presents it, and the rig passes it to
    // the real transport.
    return QSslCertificate(readFile(QStringLiteral(TAVRIN_TESTDATA_DIR "/relay/fake-server.crt")), QSsl::Pem);
}

// Tavrin Server: canned answers by "METHOD path", every request kept.
class FakeTavrinServer
{
public:
    // An answer set without a status is a 200 with an empty body.
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    struct Request {
        QByteArray method;
        QString path;
        QByteArray contentType;
        QByteArray body;
    };

    FakeTavrinServer()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(testCertificate());
        tls.setPrivateKey(QSslKey(readFile(QStringLiteral(TAVRIN_TESTDATA_DIR "/relay/fake-server.key")), QSsl::Ec));
        // The server asks its clients for no certificate; this does not affect how the client
        // checks the server.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(tls);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
            while (auto *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // Port 0 lets the system pick a free port, so several rigs can run at once. The number is
        // known only after this call, and baseURL reads it from the server.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    [[nodiscard]] QUrl baseURL() const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()));
    }
    void answer(const QString &route, int status, const QByteArray &body = {}) { m_answers[route] = {status, body}; }
    // Answers in turn; the last one stays.
    void answerSequence(const QString &route, const QList<Answer> &answers) { m_sequences[route] = answers; }
    QList<Request> requests;
    [[nodiscard]] int count(const QString &route) const
    {
        // A route is the method, one space and the path as sent, query included, so "GET /a?x=1"
        // is not counted under "GET /a".
        int n = 0;
        for (const auto &r : requests)
            n += (QString::fromLatin1(r.method) + u' ' + r.path) == route;
        return n;
    }

private:
    void serve(QTcpSocket *socket)
    {
        // One request may arrive in several pieces, so the bytes are gathered in a buffer that
        // lives as long as the connection's read handler.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Without the blank line that ends the header, nothing can be decided yet; the next
            // piece triggers another look at the whole buffer.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            qsizetype length = 0;
            QByteArray type;
            for (const QByteArray &l : lines) {
                // Header names match in any case. The length is cut from the lowered line, but the
                // content type from the original one, because values such as a multipart boundary
                // are case-sensitive.
                const QByteArray lower = l.trimmed().toLower();
                if (lower.startsWith("content-length:"))
                    length = lower.mid(15).trimmed().toLongLong();
                if (lower.startsWith("content-type:"))
                    type = l.trimmed().mid(13).trimmed();
            }
            // The four bytes are the blank line's separator. With the header ending at 100 and a
            // length of 20, the request is complete at 124 bytes; until then it is neither
            // recorded nor answered.
            if (buffer->size() < end + 4 + length)
                return;
            Request r{first.value(0), QString::fromLatin1(first.value(1)), type, buffer->mid(end + 4, length)};
            requests << r;
            const QString route = QString::fromLatin1(r.method) + u' ' + r.path;
            // A route nobody set gets this 404, so an unexpected request ends quickly and can
            // still be found in the request list.
            Answer a{404, QByteArrayLiteral("{\"error\":\"no route\"}")};
            // A sequence goes before a fixed answer for the same route. Answers are removed while
            // more than one is left: with 500, 503, 200 the third request gets 200, and so does
            // every later one.
            if (m_sequences.contains(route) && !m_sequences[route].isEmpty()) {
                a = m_sequences[route].size() > 1 ? m_sequences[route].takeFirst() : m_sequences[route].first();
            } else if (m_answers.contains(route)) {
                a = m_answers[route];
            }
            socket->write("HTTP/1.1 " + QByteArray::number(a.status)
                          + " X\r\nContent-Type: application/json\r\n"
                            "Content-Length: "
                          + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body);
            // The close takes effect after the pending bytes are written, so each connection
            // carries one request and the client must connect again for the next.
            socket->disconnectFromHost();
        });
    }

    QSslServer m_server;
    QMap<QString, Answer> m_answers;
    QMap<QString, QList<Answer>> m_sequences;
};

// Each method notes its name in the call list and runs its callback before it returns, so the
// manager's next step may start inside the call. Tests can check the order of calls from the list.
class FakeServices final : public ServiceManager
{
public:
    QStringList calls;
    bool loaded = false;
    int loadedReportsLeft = 0; // "loaded" answers still given after a remove
    ToolOutcome loadOutcome = ToolResult{0, {}};

    void remove(std::function<void()> done) override
    {
        calls << QStringLiteral("remove");
        loaded = false;
        done();
    }
    void load(std::function<void(const ToolOutcome &)> done) override
    {
        calls << QStringLiteral("load");
        // Only a load that ran and ended with status 0 counts as loaded; an error outcome or
        // another status leaves the service unloaded, while the caller still gets the outcome as
        // set.
        loaded = loadOutcome && loadOutcome->status == 0;
        done(loadOutcome);
    }
    void isLoaded(std::function<void(bool)> done) override
    {
        calls << QStringLiteral("isLoaded");
        // Imitates a service that lingers after its removal. Set to 2, the next two questions are
        // answered with true, whatever the flag says, and the third reports the flag.
        if (loadedReportsLeft > 0) {
            --loadedReportsLeft;
            done(true);
            return;
        }
        done(loaded);
    }
};

inline const QString relayID = QStringLiteral("AbCdEfGhIjKlMnOpQrSt_-");
inline const QString hostKey =
    QStringLiteral("ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOMqqnkVzrm0SdG6UOoqKLsabgH5C9okWi0dh2l9GKJl");

// By default these values match those storeRegistration puts into the settings, so a test can
// start from a fresh registration or a stored one and expect the same relay.
inline QByteArray registerAnswer(const QString &sshUser = QStringLiteral("relay"), int sshPort = 2222)
{
    return QStringLiteral(
               R"({"relayID":"%1","port":41000,"secret":"s3cret","sshHost":"relay.example.test","sshPort":%2,"sshUser":"%3","hostKey":"%4"})")
        .arg(relayID)
        .arg(sshPort)
        .arg(sshUser, hostKey)
        .toUtf8();
}

// Everything the relay touches, in a folder of its own.
struct Rig {
    // The folder name holds spaces, a percent sign and a dollar sign, which shells and systemd
    // units treat specially. Every path below it therefore exercises the quoting.
    QTemporaryDir home{QDir::tempPath() + QStringLiteral("/relay home %$XXXXXX")};
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
    FakeTavrinServer server;
    QNetworkAccessManager network;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
    DiagnosticsLog log;
    // Counts only real requests and real tool runs; answers faked in the callbacks below finish at
    // once and never raise it.
    int inFlight = 0;
    // Set to fail every request at once, as without a network.
    std::optional<RelayTransportError> transportFailure;
    // Replaces the real tool runs when set.
    std::function<std::optional<ToolOutcome>(const QString &, const QStringList &)> toolOverride;
    QStringList toolCalls;
    int legacyRemovals = 0;
    int activationsCounted = 0;
    // Declared last and so destroyed first, while the settings, network and log it was given as
    // plain pointers still exist.
    std::unique_ptr<RelayManager> relay;

    explicit Rig(QProcessEnvironment environment = {})
    {
        defaults = std::make_unique<AppDefaults>(home.path() + QStringLiteral("/defaults.conf"));
        settings = std::make_unique<AppSettings>(defaults.get());
        // Switched on before the manager is made, so it finds the companion server enabled from
        // its first look at the settings.
        settings->setCompanionServerEnabled(true);
        relay = std::make_unique<RelayManager>(dependencies(std::move(environment)));
    }
    // Stands for a restart of the app: the settings, clock, server and recorded calls stay, while
    // the manager starts anew with an empty environment. The new manager is built before the old
    // one is destroyed.
    void recreate() { relay = std::make_unique<RelayManager>(dependencies({})); }

    RelayManager::Dependencies dependencies(QProcessEnvironment environment)
    {
        RelayManager::Dependencies d;
        d.settings = settings.get();
        d.baseURL = server.baseURL();
        const RelayTransport real = RelayNetwork::transport(&network, {testCertificate()});
        d.transport = [this, real](const RelayRequest &r, std::function<void(const RelayTransportResult &)> done) {
            // Looked up at each request, not when the manager is made, so a test can cut the
            // network and restore it midway. The callback runs before the transport call returns.
            if (transportFailure) {
                done(std::unexpected(*transportFailure));
                return;
            }
            ++inFlight;
            real(r, [this, done](const RelayTransportResult &result) {
                // Lowered before the callback runs. If the callback starts another request, the
                // count rises again before settle checks it, so a chain of requests is waited for
                // as one.
                --inFlight;
                done(result);
            });
        };
        d.runTool = [this](const QString &program, const QStringList &args, std::chrono::milliseconds timeout,
                           std::function<void(const ToolOutcome &)> done) {
            // Noted before any override, so faked runs are listed too. Only the program's file
            // name is kept, which makes the entry independent of where the tool is installed.
            toolCalls << QFileInfo(program).fileName() + u' ' + args.join(u' ');
            if (toolOverride) {
                // The override may return nothing for a tool it does not care about; that run then
                // goes to the real tool.
                if (auto fake = toolOverride(program, args)) {
                    done(*fake);
                    return;
                }
            }
            ++inFlight;
            RelayTool::runTool(program, args, timeout, [this, done](const ToolOutcome &o) {
                --inFlight;
                done(o);
            });
        };
        d.services = services;
        d.clock = clock;
        d.dataFolder = home.path() + QStringLiteral("/data folder/Tavrin");
        d.unitPath = home.path() + QStringLiteral("/config/systemd/user/com.tavrin.mac.relay.service");
        d.tunnelLogPath = home.path() + QStringLiteral("/cache/Tavrin/tavrin-relay.log");
        d.machineName = QStringLiteral("Studio");
        d.environment = std::move(environment);
        d.diagnostics = &log;
        d.countActivation = [this] { ++activationsCounted; };
        d.removeLegacyAgent = [this] { ++legacyRemovals; };
        return d;
    }

    // Lets requests and tool runs finish, then moves the clock on to the next
    // pause, until `done` holds or `maxSeconds` of manual time have passed.
    bool drive(const std::function<bool()> &done, double maxSeconds = 4000)
    {
        // The limit counts manual time from this call on. Starting at 10 seconds with a limit of
        // 60, a deadline at 71 ends the drive without firing it.
        const double until = clock->elapsedSeconds() + maxSeconds;
        for (;;) {
            // Settling comes first because finished work may satisfy the condition or set the next
            // timer; looking for a deadline earlier could miss it.
            settle();
            if (done())
                return true;
            const auto next = clock->nextDeadline();
            // With no timer left and no work in flight, moving the clock cannot change anything,
            // so the drive gives up at once.
            if (!next || std::chrono::duration<double>(*next - clock->m_start).count() > until)
                return false;
            clock->fireNext();
        }
    }
    void settle()
    {
        // The first pass lets queued calls start their work and raise the count; the last one
        // delivers what the final callbacks queued.
        QCoreApplication::processEvents();
        while (inFlight > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
    }

    void storeRegistration(int sshPort = 2222)
    {
        // The manager is not told; a test that wants it to start with this registration calls
        // recreate afterwards. The port goes into the endpoint text, so 2200 stores one ending in
        // ":2200".
        settings->setRelayID(relayID);
        settings->setRelayPort(41000);
        settings->setRelaySecret(QStringLiteral("s3cret"));
        settings->setRelaySSHEndpoint(QStringLiteral("relay@relay.example.test:%1").arg(sshPort));
        settings->setRelayHostKey(hostKey);
    }
    [[nodiscard]] QString pingRoute() const
    {
        return QStringLiteral("GET /m/") + relayID + QStringLiteral("/api/ping");
    }

    [[nodiscard]] QList<DiagnosticsEvent> events(const QString &name = {})
    {
        // Flushed first so that events still on their way are in the list. An empty name returns
        // all relay events; other categories are left out.
        log.flush();
        QList<DiagnosticsEvent> out;
        for (const auto &e : log.recentEvents())
            if (e.category == DiagnosticsCategory::relay && (name.isEmpty() || e.name == name))
                out << e;
        return out;
    }
};

} // namespace relayrig
