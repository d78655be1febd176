#pragma once

#include "DecodeError.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <optional>

// How bad a finding is; ordered by raw value.
enum class HealthSeverity {
    optional = 0, // does not count toward the score
    low = 1,
    medium = 2,
    high = 3,
};

[[nodiscard]] inline int rawValue(HealthSeverity severity)
{
    return static_cast<int>(severity);
}
// 0 to 3; anything else makes no severity.
[[nodiscard]] std::optional<HealthSeverity> healthSeverityFromRawValue(qint64 value);

[[nodiscard]] QJsonValue toJson(HealthSeverity severity);
// A whole number 0 to 3; anything else fails.
[[nodiscard]] Decoded<HealthSeverity> healthSeverityFromJson(const QJsonValue &json);

[[nodiscard]] inline size_t qHash(HealthSeverity severity, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(severity), seed);
}
