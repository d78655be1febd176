#include "RelayTexts.h"

namespace RelayTexts {

QString internalConfiguration() { return QStringLiteral("Internal configuration error"); }
QString unexpectedRegisterAnswer() { return QStringLiteral("Unexpected response from Tavrin Server"); }
QString registerStatus(int code) { return QStringLiteral("Tavrin Server responded with ") + QString::number(code); }
QString unacceptedField(const QString &label)
{
    return QStringLiteral("Unexpected response from Tavrin Server (") + label + u')';
}
QString unexpectedUnregisterAnswer() { return QStringLiteral("Unexpected response"); }
QString serverError() { return QStringLiteral("Server error"); }
QString noInternet() { return QStringLiteral("No internet connection"); }
QString keyCreationFailed(const QString &toolOutput)
{
    return QStringLiteral("Couldn't create the Remote Access key: ") + toolOutput;
}
QString unexpectedKeyFormat() { return QStringLiteral("Unexpected key format"); }
QString unreadableKey(const QString &toolOutput)
{
    return QStringLiteral("The Remote Access key (relay_key) exists but can't be read (") + toolOutput
           + QStringLiteral("). This file in Tavrin's data folder ") + QStringLiteral("(~/Library/Application Support/Tavrin) ")
           + QStringLiteral("identifies this computer to Tavrin Server. Restore it from a backup, or delete it ")
           + QStringLiteral("and activate again with an invite code.");
}
QString savedServerKeyInvalid()
{
    return QStringLiteral("Saved server key is invalid. Turn Remote Access off and on again.");
}
QString registrationIncomplete()
{
    return QStringLiteral("Registration data is incomplete. Turn Remote Access off and on again.");
}
QString tunnelServiceFailed(const QString &toolOutput)
{
    return QStringLiteral("Couldn't start the tunnel service: ") + toolOutput;
}
QString signOutUnconfirmed(const QString &message)
{
    return QStringLiteral("Tavrin Server didn't confirm the sign-out: ") + message;
}
QString revokedByServer()
{
    return QStringLiteral("Remote Access was turned off on Tavrin Server. Turn it on again below.");
}
QString errorFromServer(int code)
{
    return QStringLiteral("Error ") + QString::number(code) + QStringLiteral(" from Tavrin Server");
}
QString notReachable() { return QStringLiteral("Not reachable. Check your internet connection."); }
QString serverUnexpected()
{
    return QStringLiteral("Tavrin Server sent an unexpected response. Check again later.");
}
QString tunnelDisconnected()
{
    return QStringLiteral("Tavrin Server is reachable, but the tunnel is disconnected. It reconnects automatically. "
                          "Is this computer online?");
}
QString keyRejected()
{
    return QStringLiteral("Tavrin Server rejects this computer's key. Turn Remote Access off and on again.");
}
QString hostKeyChanged()
{
    return QStringLiteral("Tavrin Server's key has changed. Restart Tunnel to accept the new one.");
}
QString tunnelNotUpYet()
{
    return QStringLiteral("Tunnel isn't up yet. Is this computer online? Try Check or Restart Tunnel later.");
}
QString serverNotReachable() { return QStringLiteral("Tavrin Server not reachable. Check your internet connection."); }
QString toolMissing(const QString &tool)
{
    return QStringLiteral("Couldn't find %1 on this computer. Install it, then turn Remote Access off and on again.")
        .arg(tool);
}
QString publicKeyUnreadable(const QString &reason)
{
    return QStringLiteral("Couldn't read the Remote Access key (relay_key.pub: %1). Turn Remote Access off and on "
                          "again.")
        .arg(reason);
}
QString toolNotStarted(const QString &tool, const QString &reason)
{
    return QStringLiteral("Couldn't start %1 (%2). Turn Remote Access off and on again.").arg(tool, reason);
}
QString toolTimedOut(const QString &tool, int seconds)
{
    return QStringLiteral("%1 didn't finish within %2 seconds and was stopped. Try Restart Tunnel later.")
        .arg(tool)
        .arg(seconds);
}

} // namespace RelayTexts
