#pragma once

#include "CopyProperties.h"
#include "RemoteAccessCopy.h"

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
    TAVRIN_REMOTE_ACCESS_TEXTS(TAVRIN_COPY_PROPERTY)
    Q_PROPERTY(QUrl privacyURL READ privacyURL CONSTANT)
    Q_PROPERTY(QString privacyPolicy READ privacyPolicy CONSTANT)
public:
    using QObject::QObject;
    static QUrl privacyURL();
    static QString privacyPolicy();
    Q_INVOKABLE static QString badge(const QString &state);
    Q_INVOKABLE static QString detail(const QString &state, const QString &device);
};
