#pragma once

#include "DecodeError.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The three parts of the library health score, in display order.
enum class HealthPillar {
    foundation,
    organization,
    polish,
};

[[nodiscard]] const QList<HealthPillar> &allHealthPillars();

// The case name; also the pillar's id.
[[nodiscard]] QString rawValue(HealthPillar pillar);
[[nodiscard]] std::optional<HealthPillar> healthPillarFromRawValue(const QString &text);
// Share of the total score; the three add up to 1.
[[nodiscard]] double weight(HealthPillar pillar);

[[nodiscard]] QJsonValue toJson(HealthPillar pillar);
// Exact case name only ("Polish" fails).
[[nodiscard]] Decoded<HealthPillar> healthPillarFromJson(const QJsonValue &json);

[[nodiscard]] inline size_t qHash(HealthPillar pillar, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(pillar), seed);
}
