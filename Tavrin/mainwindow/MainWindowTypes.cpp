#include "MainWindowTypes.h"

#include "PairingTexts.h"
#include "WelcomeScreenState.h"

QString MainWindowTexts::spacedPIN(const QString &pin) const
{
    return PairingTexts::spacedPIN(pin);
}

QString MainWindowTexts::countdownText(const QDateTime &expiresAt, const QDateTime &now) const
{
    return PairingTexts::countdownText(expiresAt, now);
}

QString MainWindowTexts::pairingRequestTitle(const QString &deviceName) const
{
    return PairingTexts::requestTitle(deviceName);
}

QString MainWindowTexts::pairingSuccessText(const QString &deviceName) const
{
    return PairingTexts::successText(deviceName);
}

QVariantMap MainWindowTexts::welcomeMetrics(double width, double height) const
{
    // Text sizes here follow the desktop's font, not a text-size setting.
    return WelcomeScreenState::metrics(WelcomeScreenState::density(width, height), false);
}
