/*
 * Makes PairingDot's motion functions callable from QML by forwarding each call unchanged; the
 * result of progress can feed opacity and offset.
 */
#include "PairingMotionObject.h"

#include "PairingDot.h"

double PairingMotionObject::progress(double time, bool reduceMotion) const
{
    return PairingDot::progress(time, reduceMotion);
}

double PairingMotionObject::opacity(double progress, bool reduceMotion) const
{
    return PairingDot::opacity(progress, reduceMotion);
}

double PairingMotionObject::offset(double linkWidth, double progress) const
{
    return PairingDot::offset(linkWidth, progress);
}
