/*
 * Fills health reports with literal values instead of computing them from tracks, so a test knows
 * each number beforehand. One builder gives findings in a single pillar, the other gives no
 * findings at all. Both return by value and share no state.
 */
#pragma once
// Small hand-made health reports for the panel's edge cases.
#include "health/HealthReport.h"
#include "model/FilterCriterion.h"

namespace HealthEdgeReports {

inline HealthFinding finding(HealthMetric metric, HealthPillar pillar, HealthSeverity severity, HealthAction action)
{
    HealthFinding f;
    f.metric = metric;
    f.pillar = pillar;
    // Every finding affects 3 of 10 tracks and loses 3 of 10 points, so findings differ only in
    // metric, pillar, severity and action.
    f.affectedCount = 3;
    f.applicableCount = 10;
    f.severity = severity;
    f.action = action;
    f.maxPoints = 10;
    f.lostPoints = 3;
    return f;
}

// Ten tracks, findings of foundation only: a hint (analysis), genre sprawl
// with five spelling groups, duplicates. The top three end with the hint.
inline HealthReport foundationOnly(bool withTop = true)
{
    HealthReport r;
    r.trackCount = 10;
    r.score = 40;
    r.level = HealthLevel::beginner;
    r.pillars = {HealthPillarScore{HealthPillar::foundation, 0.0, 0, 3},
                 HealthPillarScore{HealthPillar::organization, 1.0, 4, 4},
                 HealthPillarScore{HealthPillar::polish, 1.0, 2, 2}};
    const HealthFinding analysis = finding(HealthMetric::missing(MissingField::analysis), HealthPillar::foundation,
                                           HealthSeverity::high, HealthAction::hint(HealthHint::analyzeInRekordbox));
    const HealthFinding sprawl = finding(HealthMetric::genreVariants(), HealthPillar::foundation,
                                         HealthSeverity::medium, HealthAction::hint(HealthHint::unifyGenres));
    const HealthFinding duplicates = finding(HealthMetric::duplicates(), HealthPillar::foundation, HealthSeverity::low,
                                             HealthAction::deckFilter(FilterCriterion::duplicates()));
    // Runs from low to high severity, which puts analysis last.
    r.findings = {duplicates, sprawl, analysis};
    // Without the top list the findings stay, and topRecommendations keeps its initial value.
    if (withTop)
        r.topRecommendations = {duplicates, sprawl, analysis};
    for (int g = 0; g < 5; ++g) {
        GenreVariantGroup group;
        // The two spellings differ only in the first letter's case, and g keeps the groups apart:
        // "Techno 0" with 4, "techno 0" with 1.
        group.spellings = {{QStringLiteral("Techno %1").arg(g), 4}, {QStringLiteral("techno %1").arg(g), 1}};
        r.genreVariantGroups.append(group);
    }
    return r;
}

// The three pillars are present with zeros; the other fields keep the defaults of HealthReport.
inline HealthReport empty()
{
    HealthReport r;
    r.pillars = {HealthPillarScore{HealthPillar::foundation, 0, 0, 0},
                 HealthPillarScore{HealthPillar::organization, 0, 0, 0},
                 HealthPillarScore{HealthPillar::polish, 0, 0, 0}};
    return r;
}

} // namespace HealthEdgeReports
