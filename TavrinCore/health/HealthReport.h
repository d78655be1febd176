#pragma once

#include "GenreVariantGroup.h"
#include "HealthFinding.h"
#include "HealthLevel.h"
#include "HealthPillarScore.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// The result of one library health run; built whole, then only read.
struct HealthReport {
    qint64 trackCount = 0; // tracks that were scored
    qint64 score = 0;      // 0 to 100
    HealthLevel level = HealthLevel::beginner;
    QList<HealthPillarScore> pillars;        // foundation, organization, polish
    QList<HealthFinding> findings;           // checks that found at least one track
    QList<HealthFinding> topRecommendations; // at most three
    QList<QList<QString>> duplicateGroups;   // each of two IDs or more
    QList<GenreVariantGroup> genreVariantGroups;
    double energyCoverage = 0;
    bool energyScored = false;
    double colorCoverage = 0;
    bool colorScored = false;
    qint64 untaggedCount = 0;
    bool myTagsIncluded = true;

    [[nodiscard]] bool isEmpty() const { return trackCount == 0; }
    // Every track ID of every duplicate group.
    [[nodiscard]] QSet<QString> duplicateTrackIDs() const;
    // The first finding whose metric equals this one (case and payload).
    [[nodiscard]] std::optional<HealthFinding> finding(const HealthMetric &metric) const;
    [[nodiscard]] std::optional<HealthPillarScore> pillarScore(HealthPillar pillar) const;

    bool operator==(const HealthReport &) const = default;
};

[[nodiscard]] size_t qHash(const HealthReport &report, size_t seed = 0) noexcept;
