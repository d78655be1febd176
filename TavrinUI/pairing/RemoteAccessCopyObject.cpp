/*
 * Gives QML the pairing and Remote Access texts: the privacy values come from PairingCopy, while
 * badge and detail first turn the raw state string into its typed value.
 */
#include "RemoteAccessCopyObject.h"

#include "PairingCopy.h"
#include "RemoteAccessCopy.h"

QUrl RemoteAccessCopyObject::privacyURL()
{
    return PairingCopy::privacyURL();
}
QString RemoteAccessCopyObject::privacyPolicy()
{
    return PairingCopy::privacyPolicy();
}

QString RemoteAccessCopyObject::badge(const QString &state)
{
    return RemoteAccessCopy::badge(remoteAccessStateFromRawValue(state));
}

QString RemoteAccessCopyObject::detail(const QString &state, const QString &device)
{
    return RemoteAccessCopy::detail(remoteAccessStateFromRawValue(state), device);
}
