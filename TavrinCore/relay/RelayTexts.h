#pragma once

#include "CopyTable.h"

#include <QString>

// The relay's sentences for the settings window, exactly as shown.
namespace RelayTexts {

// The constant sentences, one row each: RelayTexts::serverError().
#define TAVRIN_RELAY_TEXTS(X)                                                                                          \
    X(internalConfiguration, "Internal configuration error")                                                           \
    X(unexpectedRegisterAnswer, "Unexpected response from Tavrin Server")                                              \
    X(unexpectedUnregisterAnswer, "Unexpected response")                                                               \
    X(serverError, "Server error")                                                                                     \
    X(noInternet, "No internet connection")                                                                            \
    X(unexpectedKeyFormat, "Unexpected key format")                                                                    \
    X(savedServerKeyInvalid, "Saved server key is invalid. Turn Remote Access off and on again.")                      \
    X(registrationIncomplete, "Registration data is incomplete. Turn Remote Access off and on again.")                 \
    X(revokedByServer, "Remote Access was turned off on Tavrin Server. Turn it on again below.")                       \
    X(notReachable, "Not reachable. Check your internet connection.")                                                  \
    X(serverUnexpected, "Tavrin Server sent an unexpected response. Check again later.")                               \
    X(tunnelDisconnected, "Tavrin Server is reachable, but the tunnel is disconnected. It reconnects automatically. "  \
                          "Is this computer online?")                                                                  \
    X(keyRejected, "Tavrin Server rejects this computer's key. Turn Remote Access off and on again.")                  \
    X(hostKeyChanged, "Tavrin Server's key has changed. Restart Tunnel to accept the new one.")                        \
    X(tunnelNotUpYet, "Tunnel isn't up yet. Is this computer online? Try Check or Restart Tunnel later.")              \
    X(serverNotReachable, "Tavrin Server not reachable. Check your internet connection.")
TAVRIN_RELAY_TEXTS(TAVRIN_COPY_DECLARE)

[[nodiscard]] QString registerStatus(int code); // "Tavrin Server responded with " + code
[[nodiscard]] QString unacceptedField(const QString &label);
[[nodiscard]] QString keyCreationFailed(const QString &toolOutput);
// The private key is there but its public line cannot be rebuilt. Names the
// data folder by its macOS path: shown through the platform terms.
[[nodiscard]] QString unreadableKey(const QString &toolOutput);
[[nodiscard]] QString tunnelServiceFailed(const QString &toolOutput);
[[nodiscard]] QString signOutUnconfirmed(const QString &message);

// A health check the server answered with an error code.
[[nodiscard]] QString errorFromServer(int code); // "Error 500 from Tavrin Server"
// A system tool the relay starts (ssh-keygen, systemctl) failed to run.
[[nodiscard]] QString toolMissing(const QString &tool);
[[nodiscard]] QString publicKeyUnreadable(const QString &reason);
[[nodiscard]] QString toolNotStarted(const QString &tool, const QString &reason);
[[nodiscard]] QString toolTimedOut(const QString &tool, int seconds);

} // namespace RelayTexts
