/*
 * Answers lookups on a finished report and hashes it. The lookups scan the lists from the front
 * and return copies, so a result does not depend on the report staying alive; no match gives
 * nullopt.
 */
#include "HealthReport.h"

#include <QHashFunctions>

QSet<QString> HealthReport::duplicateTrackIDs() const
{
    QSet<QString> ids;
    for (const QList<QString> &group : duplicateGroups) {
        for (const QString &id : group)
            ids.insert(id);
    }
    return ids;
}

std::optional<HealthFinding> HealthReport::finding(const HealthMetric &metric) const
{
    for (const HealthFinding &f : findings) {
        if (f.metric == metric)
            return f;
    }
    return std::nullopt;
}

std::optional<HealthPillarScore> HealthReport::pillarScore(HealthPillar pillar) const
{
    for (const HealthPillarScore &p : pillars) {
        if (p.pillar == pillar)
            return p;
    }
    return std::nullopt;
}

size_t qHash(const HealthReport &report, size_t seed) noexcept
{
    // Each group's hash seeds the next one, so the order of the groups counts, as it does in
    // operator==.
    size_t groups = 0;
    for (const QList<QString> &group : report.duplicateGroups)
        groups = qHashRange(group.begin(), group.end(), groups);
    // A field that operator== ignores must never be added here, or equal reports could hash
    // differently.
    return qHashMulti(
        seed, report.trackCount, report.score, report.level, qHashRange(report.pillars.begin(), report.pillars.end()),
        qHashRange(report.findings.begin(), report.findings.end()),
        qHashRange(report.topRecommendations.begin(), report.topRecommendations.end()), groups,
        qHashRange(report.genreVariantGroups.begin(), report.genreVariantGroups.end()), report.energyCoverage,
        report.energyScored, report.colorCoverage, report.colorScored, report.untaggedCount, report.myTagsIncluded);
}
