#pragma once

#include <QDateTime>
#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The relay's state as the toolbar reads it.
struct RelayStatus {
    enum class Kind { inactive, checking, connecting, active, tunnelDown, failed };
    Kind kind = Kind::inactive;
    QString message;  // tunnelDown and failed
    bool operator==(const RelayStatus &) const = default;
};

enum class RelayWireState { off, starting, running };

// What the tunnel's recent log says went wrong, when it says so.
enum class TunnelLogFinding { hostKeyChanged, keyRejected };

// Holds the remote-access relay's place until it exists: remembers what it was
// asked, starts nothing, and reads as inactive, idle and off.
class RelayManagerStandIn : public QObject
{
    Q_OBJECT
public:
    explicit RelayManagerStandIn(QObject *parent = nullptr) : QObject(parent) {}

    void startMonitoring() { m_requests << QStringLiteral("monitor"); }
    void autoActivateIfNeeded(const QString &reason) { m_requests << QStringLiteral("activate:") + reason; }
    [[nodiscard]] const QStringList &requests() const { return m_requests; }

    [[nodiscard]] RelayStatus status() const { return {}; }
    [[nodiscard]] bool isWorking() const { return false; }
    [[nodiscard]] RelayWireState wireState() const { return RelayWireState::off; }

    // What the diagnostics report reads: never an error, check or activity yet.
    [[nodiscard]] std::optional<QString> lastError() const { return std::nullopt; }
    [[nodiscard]] std::optional<QDateTime> lastActiveAt() const { return std::nullopt; }
    [[nodiscard]] std::optional<QDateTime> lastCheckAt() const { return std::nullopt; }
    [[nodiscard]] std::optional<QString> lastCheckResult() const { return std::nullopt; }
    // The tunnel's user service unit.
    [[nodiscard]] static QString launchAgentURL()
    {
        return QDir::homePath() + QStringLiteral("/.config/systemd/user/com.tavrin.mac.relay.service");
    }
    [[nodiscard]] std::optional<TunnelLogFinding> tunnelLogFinding() const { return std::nullopt; }

signals:
    void statusChanged();
    void isWorkingChanged();
    void wireStateChanged();

private:
    QStringList m_requests;
};
