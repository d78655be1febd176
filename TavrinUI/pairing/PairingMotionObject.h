#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The pairing illustration's dot and link for the views (PairingDot in TavrinCore):
//   PairingMotion.progress(time, reduceMotion), PairingMotion.linkWidth(tablet)
class PairingMotionObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PairingMotion)
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE double progress(double time, bool reduceMotion) const;
    Q_INVOKABLE double opacity(double progress, bool reduceMotion) const;
    Q_INVOKABLE double offset(double linkWidth, double progress) const;
    // The device's left edge on the 250 x 92 canvas, and the link up to 8 points before it.
    Q_INVOKABLE double deviceX(bool tablet) const { return tablet ? 184 : 204; }
    Q_INVOKABLE double deviceWidth(bool tablet) const { return tablet ? 62 : 40; }
    Q_INVOKABLE double linkWidth(bool tablet) const { return deviceX(tablet) - 8 - 130; }
};
