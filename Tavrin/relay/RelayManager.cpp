#include "RelayManager.h"

#include "AppSettings.h"
#include "DiagnosticsLog.h"
#include "UserAgentNetworkAccess.h"

#include <QNetworkAccessManager>

RelayManager::RelayManager(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    if (!m_deps.clock)
        m_deps.clock = RelayClock::system();
    if (!m_deps.runTool)
        m_deps.runTool = RelayTool::runner();
    if (!m_deps.services)
        m_deps.services = std::make_shared<SystemdServiceManager>(TunnelSetup::unitName(), m_deps.runTool);
    if (!m_deps.transport) {
        m_network = new UserAgentNetworkAccess(this);
        m_deps.transport = RelayNetwork::transport(m_network);
    }
    if (!m_deps.diagnostics)
        m_deps.diagnostics = &DiagnosticsLog::shared();
    if (m_deps.machineName.isEmpty())
        m_deps.machineName = QStringLiteral("Computer");
    // Creation records nothing: inactive to inactive, or into checking.
    setStatus(Status::of(hasRelayID() ? Status::Kind::checking : Status::Kind::inactive));
    m_lastWireState = wireState();
    connect(m_deps.settings, &AppSettings::relayIDChanged, this, [this] {
        if (std::exchange(m_lastWireState, wireState()) != m_lastWireState)
            emit wireStateChanged();
    });
}

// The tasks hold the manager weakly and end when they find it gone.
RelayManager::~RelayManager() = default;

// MARK: state

void RelayManager::setStatus(const Status &status)
{
    const Status old = m_status;
    m_status = status;
    if (status.kind == Status::Kind::active)
        m_lastActiveAt = m_deps.clock->wallNow();
    if (auto data = RelayStatusRules::changeEvent(old, status))
        record(QStringLiteral("state"), *data);
    if (old != status)
        emit statusChanged();
}

void RelayManager::setWorking(bool working)
{
    if (m_isWorking == working)
        return;
    m_isWorking = working;
    emit isWorkingChanged();
    if (std::exchange(m_lastWireState, wireState()) != m_lastWireState)
        emit wireStateChanged();
}

void RelayManager::setLastError(const std::optional<QString> &error)
{
    if (m_lastError == error)
        return;
    m_lastError = error;
    emit lastErrorChanged();
}

RemoteAccessState RelayManager::wireState() const
{
    if (hasRelayID())
        return RemoteAccessState::on;
    return m_isWorking ? RemoteAccessState::starting : RemoteAccessState::off;
}

bool RelayManager::hasRelayID() const
{
    return m_deps.settings->relayID().has_value();
}

bool RelayManager::isTestOrPreviewRun(const QProcessEnvironment &environment)
{
    for (const char *name :
         {"XCTestConfigurationFilePath", "XCTestBundlePath", "TAVRIN_UI_PREVIEW", "TAVRIN_RELAY_ACTION", "TAVRIN_TEST"})
        if (environment.contains(QString::fromLatin1(name)))
            return true;
    return false;
}

QString RelayManager::errorMessage(const RelayTransportError &error)
{
    return error.isNoConnection() ? RelayTexts::noInternet() : error.text;
}

void RelayManager::record(const QString &name, const QVariantMap &data)
{
    m_deps.diagnostics->record(DiagnosticsCategory::relay, name, data, m_deps.clock->wallNow());
}

void RelayManager::pauseUntil(const TaskPtr &task, BootClock::time_point deadline, std::function<void()> then)
{
    struct Pause {
        std::function<void()> then;
        std::unique_ptr<RelayClock::Timer> timer;
    };
    auto p = std::make_shared<Pause>();
    p->then = std::move(then);
    const auto end = [p, weakTask = std::weak_ptr<RelayTask>(task)] {
        if (!p->then)
            return;
        auto then = std::exchange(p->then, nullptr);
        p->timer.reset();
        // A task pauses once at a time: this pause's hook is the only one.
        if (auto t = weakTask.lock())
            t->clearCancelHooks();
        then();
    };
    p->timer = m_deps.clock->wakeAt(deadline, end);
    if (task)
        task->onCancel(end);
}

void RelayManager::pause(const TaskPtr &task, std::chrono::milliseconds duration, std::function<void()> then)
{
    pauseUntil(task, m_deps.clock->now() + duration, std::move(then));
}

// MARK: Tavrin Server

void RelayManager::send(const RelayRequest &request, std::function<void(const RelayTransportResult &)> done)
{
    m_deps.transport(request, std::move(done));
}

std::optional<QUrl> RelayManager::relayURL() const
{
    const auto &id = m_deps.settings->relayID();
    if (!id)
        return std::nullopt;
    const QUrl url(m_deps.baseURL.toString() + QStringLiteral("/m/") + *id, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

namespace {

std::optional<QUrl> address(const QUrl &base, const QString &path)
{
    const QUrl url(base.toString() + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

void RelayManager::registerKey(
    const QString &publicKey, const std::optional<QString> &invite, const std::optional<QString> &secret,
    std::function<void(const std::expected<RelayServerAPI::RegisterResponse, Failure> &)> done)
{
    const auto url = address(m_deps.baseURL, QStringLiteral("/relay/register"));
    if (!url) {
        done(std::unexpected(RelayTexts::internalConfiguration()));
        return;
    }
    RelayRequest r{"POST", *url,  RelayServerAPI::registerBody(publicKey, m_deps.machineName, invite, secret),
                   true,   false, std::chrono::milliseconds(RelayServerAPI::registerTimeoutMs)};
    send(r, [done = std::move(done)](const RelayTransportResult &result) {
        if (!result) {
            done(std::unexpected(errorMessage(result.error())));
            return;
        }
        if (!result->status) {
            done(std::unexpected(RelayTexts::unexpectedRegisterAnswer()));
            return;
        }
        if (*result->status == 200) {
            done(RelayServerAPI::decodeRegisterResponse(result->body));
            return;
        }
        if (auto error = RelayServerAPI::decodeServerError(result->body))
            done(std::unexpected(*error));
        else
            done(std::unexpected(RelayTexts::registerStatus(*result->status)));
    });
}

void RelayManager::fetchHealth(std::function<void(const std::optional<RelayServerAPI::Health> &)> done)
{
    const auto url = address(m_deps.baseURL, QStringLiteral("/relay/health"));
    if (!url) {
        done(std::nullopt);
        return;
    }
    RelayRequest r{"GET", *url, {}, false, true, std::chrono::milliseconds(RelayServerAPI::healthTimeoutMs)};
    send(r, [done = std::move(done)](const RelayTransportResult &result) {
        if (!result || result->status != 200) {
            done(std::nullopt);
            return;
        }
        done(RelayServerAPI::decodeHealth(result->body));
    });
}

void RelayManager::unregister(const QString &relayID, const QString &secret,
                              std::function<void(const std::optional<Failure> &)> done)
{
    const auto url = address(m_deps.baseURL, QStringLiteral("/relay/unregister"));
    if (!url) {
        // Nothing can be sent: say so instead of passing it off as a confirmed sign-out.
        done(RelayTexts::internalConfiguration());
        return;
    }
    RelayRequest r{"POST", *url,  RelayServerAPI::unregisterBody(relayID, secret),
                   true,   false, std::chrono::milliseconds(RelayServerAPI::unregisterTimeoutMs)};
    send(r, [self = QPointer<RelayManager>(this), done = std::move(done)](const RelayTransportResult &result) {
        if (!result) {
            done(errorMessage(result.error()));
            return;
        }
        if (!result->status) {
            done(RelayTexts::unexpectedUnregisterAnswer());
            return;
        }
        if (*result->status == 200) {
            done(std::nullopt);
            return;
        }
        if (*result->status == 403) {
            if (self)
                self->m_log.notice(QStringLiteral("Unregister: the server had already dropped the registration"));
            done(std::nullopt);
            return;
        }
        done(RelayServerAPI::decodeServerError(result->body).value_or(RelayTexts::serverError()));
    });
}

void RelayManager::probeRelay(std::function<void(const RelayProbe &)> done)
{
    const auto base = relayURL();
    if (!base) {
        done(RelayProbe{RelayProbe::Kind::notFound, 0});
        return;
    }
    const auto url = address(*base, QStringLiteral("/api/ping"));
    if (!url) {
        done(RelayProbe{RelayProbe::Kind::notFound, 0});
        return;
    }
    RelayRequest r{"GET", *url, {}, false, true, std::chrono::milliseconds(RelayServerAPI::probeTimeoutMs)};
    send(r, [done = std::move(done)](const RelayTransportResult &result) {
        if (!result) {
            done(RelayProbe{RelayProbe::Kind::unreachable, 0});
            return;
        }
        done(RelayServerAPI::classifyProbe(result->status, result->body));
    });
}
