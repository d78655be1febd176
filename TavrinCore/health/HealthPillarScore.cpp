#include "HealthPillarScore.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>

qint64 HealthPillarScore::percent() const
{
    // A fraction outside 0...1 cannot come from a run; never convert a NaN.
    if (!std::isfinite(score))
        return 0;
    return qint64(std::round(std::clamp(score, -1e12, 1e12) * 100));
}

size_t qHash(const HealthPillarScore &score, size_t seed) noexcept
{
    return qHashMulti(seed, score.pillar, score.score, score.checksPassed, score.checksTotal);
}
