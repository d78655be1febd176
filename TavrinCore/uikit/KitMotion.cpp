/*
 * Turns a time in seconds into values for drawing, without keeping state. pulsePhase and
 * lightPhase reduce the time to a phase, which the scale and opacity functions take; meshPoints
 * uses the time directly.
 */
#include "KitMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace KitMotion {

double referenceSeconds(const QDateTime &now)
{
    return double(now.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset;
}

double referenceSeconds()
{
    return referenceSeconds(QDateTime::currentDateTimeUtc());
}

double fractionalPart(double x)
{
    return x - std::trunc(x);
}

double pulsePhase(double t, int ring)
{
    // At t = 1.2 ring 0 is at 0.5, ring 1 at 0.833 and ring 2 wraps to 0.167.
    return fractionalPart(t / pulsePeriod + double(ring) / 3.0);
}

double pulseScale(double phase)
{
    return 0.45 + 0.55 * phase;
}

double pulseOpacity(double phase)
{
    return (1 - phase) * 0.45;
}

namespace {
float wave(double t, double period, double k, double amplitude, double phi)
{
    const double angle = (t / (period * k)) * 2 * std::numbers::pi + phi;
    const float product = float(std::sin(angle) * amplitude);
    return 0.5f + product;
}
} // namespace

std::array<std::array<float, 2>, 9> meshPoints(double t, double p)
{
    // Corners are fixed and edge points slide only along their own edge, so the mesh keeps filling
    // the unit square. Differing period factors keep the points from moving in unison.
    return {{
        {0.0f, 0.0f},
        {wave(t, p, 1.08, 0.12, 0), 0.0f},
        {1.0f, 0.0f},
        {0.0f, wave(t, p, 0.92, 0.10, 1.3)},
        {wave(t, p, 1.24, 0.16, 2.1), wave(t, p, 0.76, 0.16, 0.7)},
        {1.0f, wave(t, p, 1.0, 0.10, 2.9)},
        {0.0f, 1.0f},
        {wave(t, p, 1.16, 0.12, 4.0), 1.0f},
        {1.0f, 1.0f},
    }};
}

double lightPhase(double t)
{
    return fractionalPart(t / lightPeriod);
}

double lightOpacity(double phase)
{
    // Fades in over the first sixth of a pass and out over the last: phase 0.1 gives 0.6.
    return std::min(1.0, 6 * std::min(phase, 1 - phase));
}

} // namespace KitMotion
