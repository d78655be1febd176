#include "CompanionServer.h"
#include "CompanionServerFactory.h"

#include "AppDefaults.h"
#include "AppEvents.h"
#include "AppSettings.h"
#include "CompanionListener.h"
#include "ComputerName.h"
#include "DefaultsDate.h"
#include "DiagnosticsLog.h"
#include "ThreadPools.h"

#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kPairLockoutUntil = QStringLiteral("tavrin.companionPairLockoutUntil");
const QString kPairFailures = QStringLiteral("tavrin.companionPairFailures");

QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QHostAddress peerAddress(int fd)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return {};
    QHostAddress address;
    address.setAddress(reinterpret_cast<const sockaddr *>(&storage));
    return address;
}

} // namespace

const Log &CompanionServer::latencyLogger()
{
    static const Log log(QStringLiteral("CompanionLatency"));
    return log;
}

CompanionServerFactory &companionServerFactory()
{
    static CompanionServerFactory factory;
    return factory;
}

CompanionServer::CompanionServer(Dependencies deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_defaults(m_deps.defaults ? m_deps.defaults : &AppDefaults::shared()),
      m_diagnostics(m_deps.diagnostics ? m_deps.diagnostics : &DiagnosticsLog::shared())
{
    Q_ASSERT(m_deps.settings);
    m_pairLockoutUntil = DefaultsDate::read(*m_defaults, kPairLockoutUntil);
    m_persistedLease.at = distantPast();
    const QVariant failures = m_defaults->object(kPairFailures);
    bool ok = false;
    const int n = failures.toInt(&ok);
    m_failedPairAttempts = ok ? n : 0;
    m_computerName = m_deps.computerName ? *m_deps.computerName : computerName();

    if (m_deps.settings->companionPIN().isEmpty())
        m_deps.settings->setCompanionPIN(makePIN());

    m_plainTokenAllowed = m_deps.settings->companionAllowPlainToken();
    connect(m_deps.settings, &AppSettings::companionAllowPlainTokenChanged, this,
            [this] { m_plainTokenAllowed = m_deps.settings->companionAllowPlainToken(); });
    m_media = m_deps.media ? *m_deps.media : CompanionMediaSources::standIns();
    m_diagLast423 = distantPast();
    registerRoutes();
}

CompanionServer::~CompanionServer()
{
    if (!m_thread)
        return;
    runOnServerThread([this] {
        delete m_listener;
        delete m_relayListener;
        m_listener = nullptr;
        m_relayListener = nullptr;
        std::lock_guard lock(m_registryLock);
        m_connections.live.clear();
        m_connections.peerOf.clear();
        m_connections.relayed.clear();
        m_connections.perPeer.clear();
    });
    m_thread->quit();
    m_thread->wait();
    delete m_threadContext;
    delete m_thread;
}

QDateTime CompanionServer::wallNow() const
{
    return m_deps.wallNow ? m_deps.wallNow() : QDateTime::currentDateTimeUtc();
}

BootClock::time_point CompanionServer::bootNow() const
{
    return m_deps.bootNow ? m_deps.bootNow() : BootClock::now();
}

void CompanionServer::schedule(std::chrono::milliseconds delay, std::function<void()> work)
{
    if (m_deps.schedule) {
        m_deps.schedule(delay, std::move(work));
        return;
    }
    QTimer::singleShot(delay, Qt::PreciseTimer, this, std::move(work));
}

void CompanionServer::record(int category, const QString &name, const QVariantMap &data)
{
    m_diagnostics->record(static_cast<DiagnosticsCategory>(category), name, data, wallNow());
}

QString CompanionServer::makePIN() const
{
    // Rejection sampling keeps every PIN equally likely.
    constexpr quint64 range = 1000000;
    constexpr quint64 limit = (quint64(1) << 32) / range * range;
    for (;;) {
        const quint64 x = m_deps.random32 ? m_deps.random32() : QRandomGenerator::system()->generate();
        if (x < limit)
            return QStringLiteral("%1").arg(x % range, 6, 10, QLatin1Char('0'));
    }
}

int CompanionServer::liveConnectionCount() const
{
    std::lock_guard lock(m_registryLock);
    return int(m_connections.live.size());
}

// Observable setters: a notification only for a change.

void CompanionServer::setIsRunning(bool v)
{
    if (std::exchange(m_isRunning, v) != v)
        emit isRunningChanged();
}

void CompanionServer::setPort(std::optional<quint16> v)
{
    if (std::exchange(m_port, v) != v)
        emit portChanged();
}

void CompanionServer::setLastError(const std::optional<QString> &v)
{
    if (std::exchange(m_lastError, v) != v)
        emit lastErrorChanged();
}

void CompanionServer::setRelayIngressRunning(bool v)
{
    if (std::exchange(m_relayIngressRunning, v) != v)
        emit relayIngressRunningChanged();
}

void CompanionServer::setPresenceByDevice(const QHash<QString, PresenceEntry> &presence)
{
    m_presenceByDevice = presence;
    emit presenceByDeviceChanged();
}

// The server thread.

void CompanionServer::runOnServerThread(const std::function<void()> &work)
{
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QString::fromLatin1(ThreadPools::Names::companion));
        m_threadContext = new QObject;
        m_threadContext->moveToThread(m_thread);
        m_thread->start();
    }
    QMetaObject::invokeMethod(m_threadContext, work, Qt::BlockingQueuedConnection);
}

CompanionServer::ListenResult CompanionServer::listen(const QHostAddress &address, quint16 port, bool viaRelay)
{
    ListenResult result;
    const quint64 generation = viaRelay ? m_relayGeneration : m_generation;
    const bool allowFallback = port != 0 && !viaRelay;
    runOnServerThread([&] {
        auto *l = new CompanionListener([this, viaRelay](int fd) { accept(fd, viaRelay); });
        l->setMaxPendingConnections(64);
        if (!l->listen(address, port)) {
            result.error = l->errorString();
            result.addressInUse = l->serverError() == QAbstractSocket::AddressInUseError;
            delete l;
            return;
        }
        result.listener = l;
        result.port = l->serverPort();
        connect(l, &QTcpServer::acceptError, l,
                [this, l, viaRelay, generation, allowFallback](QAbstractSocket::SocketError code) {
                    // Connection-level trouble (a peer gone before accept, no
                    // descriptors left) is not the listener failing.
                    if (code == QAbstractSocket::SocketResourceError || code == QAbstractSocket::NetworkError)
                        return;
                    const QString text = l->errorString();
                    QMetaObject::invokeMethod(
                        this,
                        [this, l, text, code, viaRelay, generation, allowFallback] {
                            if (viaRelay) {
                                if (generation != m_relayGeneration || m_relayListener != l)
                                    return;
                                closeListener(m_relayListener);
                                relayIngressFailed(text, generation);
                            } else if (m_listener == l) {
                                handleListenerFailure(text, int(code), generation, allowFallback);
                            }
                        },
                        Qt::QueuedConnection);
                });
    });
    return result;
}

void CompanionServer::closeListener(CompanionListener *&listener)
{
    CompanionListener *l = std::exchange(listener, nullptr);
    if (l)
        runOnServerThread([l] { delete l; });
}

// Lifecycle.

void CompanionServer::start()
{
    if (m_listener)
        return;
    setLastError(std::nullopt);
    if (!m_leaseRestoreDone) {
        m_leaseRestoreDone = true;
        restoreLease();
    }
    startListener(m_deps.lanPort, true);
    startRelayIngress();
}

void CompanionServer::startListener(quint16 port, bool allowFallback)
{
    const quint64 g = ++m_generation;
    ListenResult r = listen(m_deps.lanAddress, port, false);
    if (!r.listener) {
        if (allowFallback) {
            if (r.addressInUse)
                m_logger.error(QStringLiteral("Port %1 in use. Falling back to a free port").arg(port));
            else
                m_logger.error(
                    QStringLiteral("Port %1 not available (%2). Falling back to a free port").arg(port).arg(r.error));
            startListener(0, false);
            return;
        }
        setIsRunning(false);
        setLastError(QStringLiteral("Companion Server couldn't start: ") + r.error);
        return;
    }
    Q_UNUSED(g);
    m_listener = r.listener;
    if (!m_advertiserMade) {
        m_advertiserMade = true;
        if (m_deps.makeAdvertiser)
            m_advertiser = m_deps.makeAdvertiser();
        else if (!qEnvironmentVariableIsSet("TAVRIN_TEST"))
            m_advertiser = ServiceAdvertiser::makeDefault();
    }
    if (m_advertiser)
        m_advertiser->advertise(m_computerName.isEmpty() ? QStringLiteral("Tavrin") : m_computerName, serviceType,
                                r.port);
    listenerReady(r.port);
}

void CompanionServer::listenerReady(quint16 port)
{
    setIsRunning(true);
    setPort(port);
    setLastError(std::nullopt);
    m_logger.info(QStringLiteral("Companion server running on port %1").arg(port));
    record(int(DiagnosticsCategory::companion), QStringLiteral("serverStarted"),
           {{QStringLiteral("defaultPort"), port == m_deps.lanPort}});
}

void CompanionServer::handleListenerFailure(const QString &error, int code, quint64 generation, bool allowFallback)
{
    if (generation != m_generation || !m_listener)
        return;
    closeListener(m_listener);
    if (m_advertiser)
        m_advertiser->withdraw();
    setIsRunning(false);
    setPort(std::nullopt);
    if (allowFallback) {
        m_logger.error(QStringLiteral("Port %1 in use. Falling back to a free port").arg(m_deps.lanPort));
        startListener(0, false);
        return;
    }
    setLastError(QStringLiteral("Companion Server error: ") + error);
    m_logger.error(QStringLiteral("Listener failed: %1").arg(error));
    recordErrorEvent(QStringLiteral("companion.listenerFailed"), PlatformError::network(code), {}, *m_diagnostics);
}

void CompanionServer::startRelayIngress()
{
    if (m_relayListener)
        return;
    const quint64 g = ++m_relayGeneration;
    ListenResult r = listen(QHostAddress::LocalHost, m_deps.relayPort, true);
    if (!r.listener) {
        relayIngressFailed(r.error, g);
        return;
    }
    m_relayListener = r.listener;
    relayIngressReady();
}

void CompanionServer::relayIngressReady()
{
    setRelayIngressRunning(true);
    m_relayRetryDelay = 5.0;
    if (m_lastError && m_lastError->startsWith(QLatin1String("Remote Access input")))
        setLastError(std::nullopt);
    m_logger.info(QStringLiteral("Relay ingress listening on 127.0.0.1:%1").arg(m_deps.relayPort));
}

void CompanionServer::relayIngressFailed(const QString &error, quint64 generation)
{
    setRelayIngressRunning(false);
    const double d = m_relayRetryDelay;
    m_relayRetryDelay = std::min(2 * d, 60.0);
    const qint64 n = qint64(d);
    setLastError(QStringLiteral("Remote Access input (port %1) couldn't start: ").arg(m_deps.relayPort) + error
                 + QStringLiteral(". Remote Access won't work until it does. Retrying in %1 s.").arg(n));
    m_logger.error(QStringLiteral("Relay ingress failed: %1 — retrying in %2 s").arg(error).arg(n));
    record(int(DiagnosticsCategory::relay), QStringLiteral("ingressFailed"), {{QStringLiteral("retryS"), n}});
    QPointer<CompanionServer> self(this);
    schedule(std::chrono::milliseconds(qint64(d * 1000)), [self, generation] {
        if (self && self->m_relayGeneration == generation && self->m_listener && !self->m_relayListener)
            self->startRelayIngress();
    });
}

void CompanionServer::stop()
{
    ++m_generation;
    closeListener(m_listener);
    if (m_advertiser)
        m_advertiser->withdraw();
    ++m_relayGeneration;
    closeListener(m_relayListener);
    setRelayIngressRunning(false);
    QList<std::shared_ptr<CompanionConnection>> taken;
    {
        std::lock_guard lock(m_registryLock);
        taken = m_connections.live.values();
        m_connections.live.clear();
        m_connections.peerOf.clear();
        m_connections.relayed.clear();
        m_connections.perPeer.clear();
    }
    for (const auto &c : taken)
        QMetaObject::invokeMethod(
            c.get(), [c] { c->cancel(); }, Qt::QueuedConnection);
    taken.clear();
    setIsRunning(false);
    setPort(std::nullopt);
    setPresenceByDevice({});
    m_lease.clear();
    dismissPairingSheet();
}

// The accept path, on the server thread.

void CompanionServer::accept(int fd, bool viaRelay)
{
    const auto now = bootNow();
    auto throttled = [&](std::optional<BootClock::time_point> &last) {
        std::lock_guard lock(m_registryLock);
        if (last && now - *last < std::chrono::seconds(10))
            return true;
        last = now;
        return false;
    };
    QString peerKey;
    if (!viaRelay) {
        const QHostAddress peer = peerAddress(fd);
        bool v4 = false;
        const quint32 ipv4 = peer.toIPv4Address(&v4);
        peerKey = v4 ? QHostAddress(ipv4).toString() : peer.toString();
        const bool allowed = PeerPolicy::isLocalRange(peer)
                             || PeerPolicy::isAllowed(peer, m_deps.interfaceSubnets ? m_deps.interfaceSubnets()
                                                                                    : PeerPolicy::interfaceSubnets());
        if (!allowed) {
            ::close(fd);
            if (!throttled(m_connections.lastPeerRefusalLogged))
                m_logger.error(QStringLiteral("Connection refused: address outside the local network"));
            return;
        }
    }
    CompanionConnection::Limits limits = m_deps.limits;
    limits.plainTokenCounts = !viaRelay && m_plainTokenAllowed.load();
    auto router = [this, viaRelay](HTTPRequest request, Reply reply) {
        handleRequest(std::move(request), viaRelay, std::move(reply));
    };
    auto onFinish = [this](CompanionConnection *c) {
        std::lock_guard lock(m_registryLock);
        m_connections.live.remove(c);
        m_connections.relayed.remove(c);
        if (const auto it = m_connections.peerOf.constFind(c); it != m_connections.peerOf.cend()) {
            if (--m_connections.perPeer[*it] <= 0)
                m_connections.perPeer.remove(*it);
            m_connections.peerOf.erase(it);
        }
    };
    {
        // Accepts run on the server thread alone: a count seen here only falls before the insert below.
        std::unique_lock lock(m_registryLock);
        // Each entry counts against its own budget only.
        const qsizetype relayed = m_connections.relayed.size();
        const int budget = viaRelay ? m_deps.relayConnectionLimit : m_deps.connectionLimit;
        const bool full = (viaRelay ? relayed : m_connections.live.size() - relayed) >= budget;
        const bool peerFull = !viaRelay && m_connections.perPeer.value(peerKey) >= m_deps.connectionLimitPerPeer;
        if (full || peerFull) {
            lock.unlock();
            refuseBusy(fd);
            if (!throttled(m_connections.lastRefusalLogged))
                m_logger.error(QStringLiteral("Connection refused: limit of %1 open connections reached (viaRelay=%2)")
                                   .arg(full ? budget : m_deps.connectionLimitPerPeer)
                                   .arg(viaRelay ? QStringLiteral("true") : QStringLiteral("false")));
            return;
        }
    }
    std::shared_ptr<CompanionConnection> connection(new CompanionConnection(fd, router, onFinish, limits),
                                                    [](CompanionConnection *c) { c->deleteLater(); });
    connection->setSelf(connection);
    {
        std::lock_guard lock(m_registryLock);
        m_connections.live.insert(connection.get(), connection);
        if (viaRelay) {
            m_connections.relayed.insert(connection.get());
        } else {
            m_connections.peerOf.insert(connection.get(), peerKey);
            ++m_connections.perPeer[peerKey];
        }
    }
    connection->start();
    startAcceptProbe(viaRelay);
}

void CompanionServer::refuseBusy(int fd)
{
    HTTPResponse busy = HTTPResponse::error(QStringLiteral("Too many connections. Try again in a moment."), 503);
    busy.extraHeaders = {{QStringLiteral("Retry-After"), QString::number(retryAfterSeconds)}};
    const QByteArray bytes = busy.serializedHead() + std::get<QByteArray>(busy.body);
    // What the client sent already would turn the close into a reset that swallows the answer.
    char sink[4096];
    while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {}
    // A fresh socket's send buffer takes the few hundred bytes at once; if not, it is only closed.
    [[maybe_unused]] const ssize_t sent =
        ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {}
    ::close(fd);
}

void CompanionServer::startAcceptProbe(bool viaRelay)
{
    {
        std::lock_guard lock(m_registryLock);
        if (m_connections.probeInFlight)
            return;
        m_connections.probeInFlight = true;
    }
    const auto t0 = bootNow();
    QMetaObject::invokeMethod(
        this,
        [this, t0, viaRelay] {
            {
                std::lock_guard lock(m_registryLock);
                m_connections.probeInFlight = false;
            }
            const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(bootNow() - t0).count();
            if (ms > 1000)
                latencyLogger().notice(QStringLiteral("Accept probe delayed by %1 ms (main thread busy), viaRelay=%2")
                                           .arg(ms)
                                           .arg(viaRelay ? 1 : 0));
        },
        Qt::QueuedConnection);
}

void CompanionServer::handleRequest(HTTPRequest request, bool viaRelay, Reply reply)
{
    request.viaRelay = viaRelay;
    const auto t0 = bootNow();
    QPointer<CompanionServer> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, request = std::move(request), reply = std::move(reply), t0]() mutable {
            if (!self) {
                reply(HTTPResponse::error(QStringLiteral("Server stopped"), 503));
                return;
            }
            const QString method = request.method;
            const QString path = request.path;
            const bool relay = request.viaRelay;
            self->route(request, [self, reply = std::move(reply), t0, method, path, relay](HTTPResponse response) {
                if (self && !path.startsWith(QLatin1String("/api/enrich"))) {
                    const qint64 ms =
                        std::chrono::duration_cast<std::chrono::milliseconds>(self->bootNow() - t0).count();
                    if (ms > 2000)
                        latencyLogger().notice(
                            QStringLiteral("Route %1 %2 took %3 ms (main thread wait included), viaRelay=%4")
                                .arg(method, path)
                                .arg(ms)
                                .arg(relay ? 1 : 0));
                }
                reply(std::move(response));
            });
        },
        Qt::QueuedConnection);
}
