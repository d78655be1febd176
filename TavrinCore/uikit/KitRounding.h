#pragma once

#include <cmath>

// Halves go away from zero (2.5 -> 3, -2.5 -> -3), unlike JavaScript's Math.round.
[[nodiscard]] inline double roundHalfAwayFromZero(double value)
{
    return std::round(value);
}
