/*
 * Passes the motion curves of KitMotion on to QML without keeping any clock or state: the caller
 * supplies the time, so the same arguments describe the same frame. The phase functions take a
 * time, and their results feed the scale and opacity functions.
 */
#include "KitMotionObject.h"

#include "KitMotion.h"

#include <QVector2D>

double KitMotionObject::referenceSeconds() const
{
    return KitMotion::referenceSeconds();
}

double KitMotionObject::pulsePhase(double time, int ring) const
{
    return KitMotion::pulsePhase(time, ring);
}

double KitMotionObject::pulseScale(double phase) const
{
    return KitMotion::pulseScale(phase);
}

double KitMotionObject::pulseOpacity(double phase) const
{
    return KitMotion::pulseOpacity(phase);
}

QVariantList KitMotionObject::meshPoints(double time, double period) const
{
    QVariantList points;
    // Each point becomes a QVector2D, whose x and y QML can read by name; the order is kept.
    for (const auto &p : KitMotion::meshPoints(time, period))
        points << QVariant::fromValue(QVector2D(p[0], p[1]));
    return points;
}

double KitMotionObject::lightPhase(double time) const
{
    return KitMotion::lightPhase(time);
}

double KitMotionObject::lightOpacity(double phase) const
{
    return KitMotion::lightOpacity(phase);
}
