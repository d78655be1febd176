/*
 * Turns a clock time into the travelling dot's position and opacity, with no stored state.
 */
#include "PairingDot.h"

#include <algorithm>
#include <cmath>

namespace PairingDot {

double progress(double t, bool reduceMotion)
{
    if (reduceMotion)
        return 0.5;
    // The fraction of the current pass: t = 0.6 gives q = 0.25 and p = 0.75.
    const double q = t / period;
    return 1.0 - (q - std::trunc(q));
}

double opacity(double p, bool reduceMotion)
{
    if (reduceMotion)
        return 1.0;
    // p = 0.1 gives 0.6; the dot is fully opaque from 1/6 to 5/6.
    return std::min(6.0 * std::min(p, 1.0 - p), 1.0);
}

double offset(double linkWidth, double p)
{
    return (linkWidth - diameter) * p;
}

} // namespace PairingDot
