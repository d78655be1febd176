#pragma once

#include "DecodeError.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// How far a library's health score has come.
enum class HealthLevel {
    beginner,
    advanced,
    pro,
};

[[nodiscard]] const QList<HealthLevel> &allHealthLevels();

// Below 55 beginner (negative scores too), 55 to 79 advanced, 80 and above pro.
[[nodiscard]] HealthLevel healthLevel(qint64 score);

[[nodiscard]] QString rawValue(HealthLevel level);
[[nodiscard]] std::optional<HealthLevel> healthLevelFromRawValue(const QString &text);

[[nodiscard]] QJsonValue toJson(HealthLevel level);
[[nodiscard]] Decoded<HealthLevel> healthLevelFromJson(const QJsonValue &json);

[[nodiscard]] inline size_t qHash(HealthLevel level, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(level), seed);
}
