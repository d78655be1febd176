#pragma once

#include "Log.h"
#include "RelayClock.h"
#include "RelayServerAPI.h"
#include "RelayStatus.h"
#include "RelayTexts.h"
#include "RelayTask.h"
#include "RelayTool.h"
#include "RelayTransport.h"
#include "RemoteAccessState.h"
#include "ServiceManager.h"
#include "TunnelSetup.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QUrl>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class DiagnosticsLog;
class QNetworkAccessManager;

// Remote Access: this computer's registration at Tavrin Server and the ssh
// reverse tunnel that carries paired devices' requests to the companion
// server. Holds the state the settings window and the toolbar show; enrols,
// checks and repairs the tunnel, restarts it and turns it off. The tunnel is
// the user's service manager's: it outlives the application.
//
// Main thread only. Its operations suspend at requests, tools and pauses and
// report through callbacks; `isWorking` keeps activation, restart, reinstall
// and deactivation apart; `checkTask` keeps checks and follow-up waits to one.
class RelayManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString statusName READ statusName NOTIFY statusChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(QString wireState READ wireStateName NOTIFY wireStateChanged)

public:
    using Status = RelayStatus;
    using RelayProbe = RelayServerAPI::RelayProbe;
    // A failure, already the sentence to show.
    using Failure = QString;

    struct Dependencies {
        AppSettings *settings = nullptr;
        QUrl baseURL; // "https://" and the API host
        RelayTransport transport;
        RelayToolRunner runTool;
        std::shared_ptr<ServiceManager> services;
        std::shared_ptr<RelayClock> clock;
        QString dataFolder;    // relay_key, relay_key.pub, relay_known_hosts
        QString unitPath;      // the tunnel's user unit
        QString tunnelLogPath; // ssh's error output
        QString machineName;
        QProcessEnvironment environment;
        DiagnosticsLog *diagnostics = nullptr;
        std::function<void()> countActivation;   // the usage event remoteEnable
        std::function<void()> removeLegacyAgent; // the earlier identity's service
        QString keygenPath = QStringLiteral("/usr/bin/ssh-keygen");
    };

    static constexpr std::chrono::milliseconds keygenTimeout{20'000};
    static constexpr std::chrono::seconds autoRetryAfter{3600};
    static constexpr std::chrono::seconds followUpDeadline{75};
    static constexpr std::chrono::seconds followUpInterval{3};
    static constexpr std::chrono::seconds recheckPause{2};
    static constexpr std::chrono::seconds monitorFirstPause{15};
    static constexpr std::chrono::seconds monitorInterval{600};
    static constexpr std::chrono::milliseconds agentUnloadPause{200};
    static constexpr int agentUnloadTests = 15;
    static constexpr int eventDetailLength = 80;

    explicit RelayManager(Dependencies dependencies, QObject *parent = nullptr);
    ~RelayManager() override;

    // MARK: state
    [[nodiscard]] const Status &status() const { return m_status; }
    void setStatus(const Status &status);
    [[nodiscard]] QString statusName() const { return RelayStatusRules::name(m_status.kind); }
    [[nodiscard]] QString statusMessage() const { return m_status.message; }
    [[nodiscard]] bool isWorking() const { return m_isWorking; }
    [[nodiscard]] const std::optional<QString> &lastError() const { return m_lastError; }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    [[nodiscard]] std::optional<QDateTime> lastActiveAt() const { return m_lastActiveAt; }
    [[nodiscard]] std::optional<QDateTime> lastCheckAt() const { return m_lastCheckAt; }
    [[nodiscard]] std::optional<QString> lastCheckResult() const { return m_lastCheckResult; }
    [[nodiscard]] RemoteAccessState wireState() const;
    [[nodiscard]] QString wireStateName() const { return rawValue(wireState()); }
    [[nodiscard]] bool hasCheckTask() const { return m_checkTask != nullptr; }
    [[nodiscard]] bool hasMonitorTask() const { return m_monitorTask != nullptr; }
    [[nodiscard]] bool autoInFlight() const { return m_autoInFlight; }

    // Any of the test and preview markers is present, whatever its value.
    [[nodiscard]] static bool isTestOrPreviewRun(const QProcessEnvironment &environment);
    [[nodiscard]] bool isTestOrPreviewRun() const { return isTestOrPreviewRun(m_deps.environment); }
    // The sentence for a request that got no answer.
    [[nodiscard]] static QString errorMessage(const RelayTransportError &error);

    // MARK: Tavrin Server
    [[nodiscard]] std::optional<QUrl> relayURL() const;
    void registerKey(const QString &publicKey, const std::optional<QString> &invite,
                     const std::optional<QString> &secret,
                     std::function<void(const std::expected<RelayServerAPI::RegisterResponse, Failure> &)> done);
    void fetchHealth(std::function<void(const std::optional<RelayServerAPI::Health> &)> done);
    void unregister(const QString &relayID, const QString &secret,
                    std::function<void(const std::optional<Failure> &)> done);
    void probeRelay(std::function<void(const RelayProbe &)> done);

    // MARK: enrolment
    void activate(const std::optional<QString> &invite, std::function<void(ActivationAttempt)> done = {});
    void autoActivateIfNeeded(const QString &reason);
    void ensureKeyPair(std::function<void(const std::expected<QString, Failure> &)> done);
    void generateKeyPair(const QString &keyPath, std::function<void(const std::optional<Failure> &)> done);

    // MARK: tunnel service and files
    [[nodiscard]] QString keyPath() const;
    [[nodiscard]] QString knownHostsPath() const;
    [[nodiscard]] QString unitPath() const { return m_deps.unitPath; }
    [[nodiscard]] QString tunnelLogPath() const { return m_deps.tunnelLogPath; }
    [[nodiscard]] std::expected<void, Failure> writeKnownHosts(const QString &host, int port, const QString &hostKey);
    void installAgent(std::function<void(const std::optional<Failure> &)> done);
    void loadAgent(std::function<void(const std::optional<Failure> &)> done);
    void isAgentLoaded(std::function<void(bool)> done);
    void removeAgent(std::function<void()> done = {});
    void refreshHostKey(std::function<void(bool)> done);

    // MARK: health
    void check(std::function<void()> done = {});
    void startFollowUp(std::function<void()> done = {});
    void startMonitoring();
    // What ssh's log says about keys, when it changed within the last 120 s.
    [[nodiscard]] std::optional<TunnelSetup::TunnelLogFinding> tunnelLogFinding() const;
    [[nodiscard]] static std::optional<TunnelSetup::TunnelLogFinding> tunnelLogFinding(const QString &logPath,
                                                                                       const QDateTime &now);

    // MARK: restart and deactivation
    void restartTunnel(std::function<void()> done = {});
    void deactivate(std::function<void()> done = {});

    // For the views.
    Q_INVOKABLE void activateFromSettings() { activate(std::nullopt); }
    Q_INVOKABLE void checkFromSettings() { check(); }
    Q_INVOKABLE void restartFromSettings() { restartTunnel(); }
    Q_INVOKABLE void deactivateFromSettings() { deactivate(); }

signals:
    void statusChanged();
    void isWorkingChanged();
    void lastErrorChanged();
    void wireStateChanged();

private:
    using TaskPtr = std::shared_ptr<RelayTask>;

    void setWorking(bool working);
    void setLastError(const std::optional<QString> &error);
    void record(const QString &name, const QVariantMap &data = {});
    [[nodiscard]] bool hasRelayID() const;
    void send(const RelayRequest &request, std::function<void(const RelayTransportResult &)> done);
    // Calls `then` at `deadline`, or at once when `task` is cancelled meanwhile.
    void pauseUntil(const TaskPtr &task, BootClock::time_point deadline, std::function<void()> then);
    void pause(const TaskPtr &task, std::chrono::milliseconds duration, std::function<void()> then);

    void activationFailed(bool invite, const QString &sentence, std::function<void(ActivationAttempt)> done);
    void activationSucceeded(bool invite, std::function<void(ActivationAttempt)> done);
    void readPublicKey(std::function<void(const std::expected<QString, Failure> &)> done);
    void waitAgentUnloaded(int tests, std::function<void()> then);

    void runCheck(const TaskPtr &task);
    void evaluate(const TaskPtr &task, const RelayProbe &probe, std::function<void()> done);
    void diagnoseTunnelDown(const TaskPtr &task, std::function<void()> done);
    void reinstall(const TaskPtr &task, std::function<void()> done);
    void revokeLocally();
    void waitForTunnel(const TaskPtr &task, std::function<void()> done);
    void followUpStep(const TaskPtr &task, BootClock::time_point deadline, std::function<void()> done);
    void monitorPass(const TaskPtr &task);

    Dependencies m_deps;
    Log m_log{QStringLiteral("relay")};
    QNetworkAccessManager *m_network = nullptr;

    Status m_status;
    std::optional<QDateTime> m_lastActiveAt;
    std::optional<QDateTime> m_lastCheckAt;
    std::optional<QString> m_lastCheckResult;
    bool m_isWorking = false;
    std::optional<QString> m_lastError;
    TaskPtr m_checkTask;
    TaskPtr m_monitorTask;
    std::optional<BootClock::time_point> m_lastAutoFailure;
    bool m_autoInFlight = false;
    RemoteAccessState m_lastWireState = RemoteAccessState::off;
};
