/*
 * Computes a finding's share of affected tracks and its hash.
 */
#include "HealthFinding.h"

#include <QHashFunctions>

double HealthFinding::share() const
{
    if (applicableCount < 1)
        return 0;
    return double(affectedCount) / double(applicableCount);
}

size_t qHash(const HealthFinding &finding, size_t seed) noexcept
{
    // Covers every field that equality compares; a new field belongs here too. The ID list is
    // order-sensitive.
    return qHashMulti(seed, finding.metric, finding.pillar, finding.affectedCount, finding.applicableCount,
                      qHashRange(finding.affectedTrackIDs.begin(), finding.affectedTrackIDs.end()), finding.severity,
                      finding.action, finding.maxPoints, finding.lostPoints);
}
