#include "RemoteAccessCopyObject.h"

#include "PairingCopy.h"
#include "RemoteAccessCopy.h"

QString RemoteAccessCopyObject::sectionTitle() { return RemoteAccessCopy::sectionTitle(); }
QString RemoteAccessCopyObject::explanation() { return RemoteAccessCopy::explanation(); }
QString RemoteAccessCopyObject::turnOnExplanation() { return RemoteAccessCopy::turnOnExplanation(); }
QString RemoteAccessCopyObject::changeOnMac() { return RemoteAccessCopy::changeOnMac(); }
QUrl RemoteAccessCopyObject::privacyURL() { return PairingCopy::privacyURL(); }
QString RemoteAccessCopyObject::privacyPolicy() { return PairingCopy::privacyPolicy(); }

QString RemoteAccessCopyObject::badge(const QString &state)
{
    return RemoteAccessCopy::badge(remoteAccessStateFromRawValue(state));
}

QString RemoteAccessCopyObject::detail(const QString &state, const QString &device)
{
    return RemoteAccessCopy::detail(remoteAccessStateFromRawValue(state), device);
}
