#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The tunnel's pieces that are plain text: the stored ssh endpoint, the known
// hosts line, ssh's command line, the user unit that keeps ssh running, and
// what ssh's log says about keys.
namespace TunnelSetup {

inline constexpr int companionRelayPort = 47366;
inline constexpr int agentVersion = 3;
// The service's name and its unit file's.
[[nodiscard]] QString label();    // "com.tavrin.mac.relay"
[[nodiscard]] QString unitName(); // "com.tavrin.mac.relay.service"

struct SSHEndpoint {
    QString user;
    QString host;
    int port = 0;
    bool operator==(const SSHEndpoint &) const = default;
};
// user "@" host ":" port, as stored.
[[nodiscard]] QString endpointText(const QString &user, const QString &host, qint64 port);
// Splits at the first "@" and the last ":" after it; none unless every part passes its rule.
[[nodiscard]] std::optional<SSHEndpoint> parseSSHEndpoint(const std::optional<QString> &text);

// The one line of the relay's known hosts file, newline included.
[[nodiscard]] QString knownHostsLine(const QString &host, int port, const QString &hostKey);

// ssh's 40 arguments, the program first.
[[nodiscard]] QStringList commandLine(int relayPort, const QString &keyPath, const SSHEndpoint &endpoint,
                                      const QString &knownHostsPath);

// The user unit that runs `arguments` and restarts it 10 s after it ends; ssh's
// error output is appended to `logPath`. None when a path holds a line break
// or another control character, which the unit file cannot carry.
[[nodiscard]] std::optional<QString> unitText(const QStringList &arguments, const QString &logPath);

// What ssh's log tail says about keys.
enum class TunnelLogFinding { hostKeyChanged, keyRejected };
[[nodiscard]] QString findingName(TunnelLogFinding finding);
[[nodiscard]] std::optional<TunnelLogFinding> findingIn(const QByteArray &logTail);
inline constexpr qint64 logTailBytes = 4096;
inline constexpr qint64 logFreshSeconds = 120;

} // namespace TunnelSetup
