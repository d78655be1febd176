#pragma once

#include <QDateTime>
#include <QString>

// The pairing sheet's derived texts.
namespace PairingTexts {

// "042917" -> "0 4 2 9 1 7".
[[nodiscard]] QString spacedPIN(const QString &pin);
// n = max(0, ceil(seconds)): "120 s left".
[[nodiscard]] QString countdownText(double secondsLeft);
[[nodiscard]] QString countdownText(const QDateTime &expiresAt, const QDateTime &now);
// "“name” wants to pair" and "“name” is now connected."
[[nodiscard]] QString requestTitle(const QString &deviceName);
[[nodiscard]] QString successText(const QString &deviceName);

} // namespace PairingTexts
