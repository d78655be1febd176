#pragma once

#include "HealthPillar.h"

#include <QString>

// How one pillar of the health score stands.
struct HealthPillarScore {
    HealthPillar pillar = HealthPillar::foundation;
    double score = 0;        // fraction 0 to 1
    qint64 checksPassed = 0; // counted checks that found no track
    qint64 checksTotal = 0;  // checks that count toward the score

    [[nodiscard]] QString id() const { return rawValue(pillar); }
    // score × 100, rounded half away from zero.
    [[nodiscard]] qint64 percent() const;

    bool operator==(const HealthPillarScore &) const = default;
};

[[nodiscard]] size_t qHash(const HealthPillarScore &score, size_t seed = 0) noexcept;
