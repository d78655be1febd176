#pragma once

#include "HealthAction.h"
#include "HealthMetric.h"
#include "HealthPillar.h"
#include "HealthSeverity.h"

#include <QList>
#include <QString>

// The result of one library health check that found at least one track.
struct HealthFinding {
    HealthMetric metric;
    HealthPillar pillar = HealthPillar::foundation;
    qint64 affectedCount = 0;
    qint64 applicableCount = 0; // denominator of the share
    QList<QString> affectedTrackIDs;
    HealthSeverity severity = HealthSeverity::optional;
    HealthAction action;
    double maxPoints = 0; // on the score's scale; 0 when the check does not count
    double lostPoints = 0;

    [[nodiscard]] QString id() const { return metric.id(); }
    // affected / applicable; 0 without applicable tracks.
    [[nodiscard]] double share() const;
    [[nodiscard]] bool isScored() const { return maxPoints > 0; }

    bool operator==(const HealthFinding &) const = default;
};

[[nodiscard]] size_t qHash(const HealthFinding &finding, size_t seed = 0) noexcept;
