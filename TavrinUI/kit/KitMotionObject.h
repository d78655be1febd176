/*
 * Declares the QML singleton for the motion curves. Views call pulsePhase() or lightPhase() with
 * their own time and hand the phase to the matching scale or opacity function; meshPoints()
 * returns its whole list at once.
 */
#pragma once

#include <QObject>
#include <QPointF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The kit's motion curves for the views (KitMotion in TavrinCore):
//   KitMotion.pulsePhase(time, 0), KitMotion.meshPoints(time, 25)[4].x
class KitMotionObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(KitMotion)
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE double referenceSeconds() const;
    Q_INVOKABLE double pulsePhase(double time, int ring) const;
    Q_INVOKABLE double pulseScale(double phase) const;
    Q_INVOKABLE double pulseOpacity(double phase) const;
    Q_INVOKABLE QVariantList meshPoints(double time, double period) const;
    Q_INVOKABLE double lightPhase(double time) const;
    Q_INVOKABLE double lightOpacity(double phase) const;
};
