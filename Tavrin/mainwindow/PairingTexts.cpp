/*
 * Builds the pairing sheet's strings from plain values and keeps no state; the countdown that
 * takes two dates reduces to the one that takes seconds.
 */
#include "PairingTexts.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace PairingTexts {

QString spacedPIN(const QString &pin)
{
    QStringList chars;
    chars.reserve(pin.size());
    for (QChar c : pin)
        chars << QString(c);
    return chars.join(QLatin1Char(' '));
}

QString countdownText(double secondsLeft)
{
    // Rounding up keeps 0.2 s at "1 s left" until the time is really out. A past expiry gives 0,
    // and so do NaN and infinity, which must not reach the integer cast.
    const qint64 n = std::isfinite(secondsLeft) ? std::max<qint64>(0, qint64(std::ceil(secondsLeft))) : 0;
    return QString::number(n) + QStringLiteral(" s left");
}

QString countdownText(const QDateTime &expiresAt, const QDateTime &now)
{
    return countdownText(double(now.msecsTo(expiresAt)) / 1000.0);
}

QString requestTitle(const QString &deviceName)
{
    return QStringLiteral("\u201C") + deviceName + QStringLiteral("\u201D wants to pair");
}

QString successText(const QString &deviceName)
{
    return QStringLiteral("\u201C") + deviceName + QStringLiteral("\u201D is now connected.");
}

} // namespace PairingTexts
