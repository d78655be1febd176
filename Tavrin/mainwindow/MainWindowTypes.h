#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The main window's texts that views compute from data.
class MainWindowTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString spacedPIN(const QString &pin) const;
    // Seconds left until `expiresAt`, counted at `now`.
    Q_INVOKABLE QString countdownText(const QDateTime &expiresAt, const QDateTime &now) const;
    Q_INVOKABLE QString pairingRequestTitle(const QString &deviceName) const;
    Q_INVOKABLE QString pairingSuccessText(const QString &deviceName) const;
    // The welcome screen's lengths for the area it is given.
    Q_INVOKABLE QVariantMap welcomeMetrics(double width, double height) const;
};
