#pragma once

#include <QString>

// The relay's sentences for the settings window, exactly as shown.
namespace RelayTexts {

[[nodiscard]] QString internalConfiguration();     // "Internal configuration error"
[[nodiscard]] QString unexpectedRegisterAnswer();  // "Unexpected response from Tavrin Server"
[[nodiscard]] QString registerStatus(int code);    // "Tavrin Server responded with " + code
[[nodiscard]] QString unacceptedField(const QString &label);
[[nodiscard]] QString unexpectedUnregisterAnswer();  // "Unexpected response"
[[nodiscard]] QString serverError();                 // "Server error"
[[nodiscard]] QString noInternet();                  // "No internet connection"
[[nodiscard]] QString keyCreationFailed(const QString &toolOutput);
[[nodiscard]] QString unexpectedKeyFormat();
// The private key is there but its public line cannot be rebuilt. Names the
// data folder by its macOS path: shown through the platform terms.
[[nodiscard]] QString unreadableKey(const QString &toolOutput);
[[nodiscard]] QString savedServerKeyInvalid();
[[nodiscard]] QString registrationIncomplete();
[[nodiscard]] QString tunnelServiceFailed(const QString &toolOutput);
[[nodiscard]] QString signOutUnconfirmed(const QString &message);
[[nodiscard]] QString revokedByServer();

// Health check outcomes.
[[nodiscard]] QString errorFromServer(int code);  // "Error 500 from Tavrin Server"
[[nodiscard]] QString notReachable();
[[nodiscard]] QString serverUnexpected();
[[nodiscard]] QString tunnelDisconnected();
[[nodiscard]] QString keyRejected();
[[nodiscard]] QString hostKeyChanged();
[[nodiscard]] QString tunnelNotUpYet();
[[nodiscard]] QString serverNotReachable();
// A system tool the relay starts (ssh-keygen, systemctl) failed to run.
[[nodiscard]] QString toolMissing(const QString &tool);
[[nodiscard]] QString publicKeyUnreadable(const QString &reason);
[[nodiscard]] QString toolNotStarted(const QString &tool, const QString &reason);
[[nodiscard]] QString toolTimedOut(const QString &tool, int seconds);

} // namespace RelayTexts
