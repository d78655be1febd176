#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The Remote Access and pairing texts the views show (RemoteAccessCopy and
// PairingCopy in TavrinCore). States travel as "on", "starting", "off" or "".
class RemoteAccessCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RemoteAccessCopy)
    QML_SINGLETON
    Q_PROPERTY(QString sectionTitle READ sectionTitle CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString turnOnExplanation READ turnOnExplanation CONSTANT)
    Q_PROPERTY(QString changeOnMac READ changeOnMac CONSTANT)
    Q_PROPERTY(QUrl privacyURL READ privacyURL CONSTANT)
    Q_PROPERTY(QString privacyPolicy READ privacyPolicy CONSTANT)
public:
    using QObject::QObject;

    static QString sectionTitle();
    static QString explanation();
    static QString turnOnExplanation();
    static QString changeOnMac();
    static QUrl privacyURL();
    static QString privacyPolicy();
    Q_INVOKABLE static QString badge(const QString &state);
    Q_INVOKABLE static QString detail(const QString &state, const QString &device);
};
