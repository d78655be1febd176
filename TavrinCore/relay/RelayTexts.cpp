/*
 * Supplies the bodies of the relay's sentences. Constant ones come from the table in the header,
 * and the others insert a code, a label or a tool's output into fixed wording. Nothing here
 * shortens or checks the inserted text, so callers pass it ready to show.
 */
#include "RelayTexts.h"

namespace RelayTexts {

// Expands the header's rows a second time, now as definitions, so a new sentence needs only a new
// row there.
TAVRIN_RELAY_TEXTS(TAVRIN_COPY_DEFINE)

QString registerStatus(int code)
{
    return QStringLiteral("Tavrin Server responded with ") + QString::number(code);
}
QString unacceptedField(const QString &label)
{
    // The label "Port" gives "Unexpected response from Tavrin Server (Port)".
    return QStringLiteral("Unexpected response from Tavrin Server (") + label + u')';
}
QString keyCreationFailed(const QString &toolOutput)
{
    return QStringLiteral("Couldn't create the Remote Access key: ") + toolOutput;
}
QString unreadableKey(const QString &toolOutput)
{
    // Built by joining, not with arg(), so a percent sign in the tool's output stays as it is.
    return QStringLiteral("The Remote Access key (relay_key) exists but can't be read (") + toolOutput
           + QStringLiteral("). This file in Tavrin's data folder ")
           + QStringLiteral("(~/Library/Application Support/Tavrin) ")
           + QStringLiteral("identifies this computer to Tavrin Server. Restore it from a backup, or delete it ")
           + QStringLiteral("and activate again with an invite code.");
}
QString tunnelServiceFailed(const QString &toolOutput)
{
    return QStringLiteral("Couldn't start the tunnel service: ") + toolOutput;
}
QString signOutUnconfirmed(const QString &message)
{
    return QStringLiteral("Tavrin Server didn't confirm the sign-out: ") + message;
}
QString errorFromServer(int code)
{
    return QStringLiteral("Error ") + QString::number(code) + QStringLiteral(" from Tavrin Server");
}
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
    // One arg() call with both values fills the markers in a single pass, so a "%2" inside the
    // tool name is not replaced by the reason.
    return QStringLiteral("Couldn't start %1 (%2). Turn Remote Access off and on again.").arg(tool, reason);
}
QString toolTimedOut(const QString &tool, int seconds)
{
    // Each arg() fills the lowest marker left, so the tool must come before the seconds.
    return QStringLiteral("%1 didn't finish within %2 seconds and was stopped. Try Restart Tunnel later.")
        .arg(tool)
        .arg(seconds);
}

} // namespace RelayTexts
