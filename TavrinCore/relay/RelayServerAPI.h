#pragma once

#include <QByteArray>
#include <QString>
#include <expected>
#include <optional>

// What the relay sends to Tavrin Server and what it reads in the answers.
// Pure: the requests themselves are sent by the application's relay.
namespace RelayServerAPI {

// Time-outs of the four requests, in milliseconds.
inline constexpr int registerTimeoutMs = 20'000;
inline constexpr int healthTimeoutMs = 8'000;
inline constexpr int unregisterTimeoutMs = 15'000;
inline constexpr int probeTimeoutMs = 8'000;

struct RegisterResponse {
    QString relayID;
    qint64 port = 0;
    QString secret;
    QString sshHost;
    qint64 sshPort = 0;
    QString sshUser;
    QString hostKey;
    bool operator==(const RegisterResponse &) const = default;
};

struct Health {
    bool ok = false;
    std::optional<QString> hostKey;
    bool operator==(const Health &) const = default;
};

// The answer decoded, or the reason it does not decode.
[[nodiscard]] std::expected<RegisterResponse, QString> decodeRegisterResponse(const QByteArray &body);
[[nodiscard]] std::optional<Health> decodeHealth(const QByteArray &body);
// The `error` text of a refusal.
[[nodiscard]] std::optional<QString> decodeServerError(const QByteArray &body);
// The `app` of a ping answer.
[[nodiscard]] std::optional<QString> decodePingApp(const QByteArray &body);

// The registration body: "pubkey" and "macName" always, "invite" when it is
// not blank after trimming, "secret" when stored and not empty.
[[nodiscard]] QByteArray registerBody(const QString &publicKey, const QString &macName,
                                      const std::optional<QString> &invite, const std::optional<QString> &secret);
[[nodiscard]] QByteArray unregisterBody(const QString &relayID, const QString &secret);

// The outcome of one ping through the relay.
struct RelayProbe {
    enum class Kind { active, tunnelDown, notFound, unreachable, otherStatus };
    Kind kind = Kind::unreachable;
    int code = 0; // otherStatus only
    bool operator==(const RelayProbe &) const = default;
};
// A ping answer: the HTTP status (none when the answer was not HTTP) and the body.
[[nodiscard]] RelayProbe classifyProbe(std::optional<int> status, const QByteArray &body);
// "active", "tunnelDown", "notFound", "unreachable" or "http" and the code.
[[nodiscard]] QString probeText(const RelayProbe &probe);

// 22 bytes of A-Z, a-z, 0-9, "_" and "-".
[[nodiscard]] bool isValidRelayID(const QString &id);
[[nodiscard]] bool isValidSSHUser(const QString &user);
[[nodiscard]] bool isValidSSHHost(const QString &host);
[[nodiscard]] bool isValidHostKey(const QString &key);
// The label of the first field that fails its rule, in the fixed order.
[[nodiscard]] std::optional<QString> acceptanceFailure(const RegisterResponse &response);

} // namespace RelayServerAPI
