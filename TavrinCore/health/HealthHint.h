/*
 * Declares the hints with their list, text and JSON forms and a hash, so that they can be stored
 * by name and used as hash keys.
 */
#pragma once

#include "DecodeError.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// A fix the application only explains because it cannot make it itself.
enum class HealthHint {
    analyzeInRekordbox,
    relocateInRekordbox,
    setCuesInRekordbox,
    editInRekordbox,
    energyInComment,
    unifyGenres,
};

[[nodiscard]] const QList<HealthHint> &allHealthHints();

[[nodiscard]] QString rawValue(HealthHint hint);
[[nodiscard]] std::optional<HealthHint> healthHintFromRawValue(const QString &text);

[[nodiscard]] QJsonValue toJson(HealthHint hint);
[[nodiscard]] Decoded<HealthHint> healthHintFromJson(const QJsonValue &json);

[[nodiscard]] inline size_t qHash(HealthHint hint, size_t seed = 0) noexcept
{
    // The cast selects Qt's overload for int; passing the hint itself would call this function
    // again without end.
    return ::qHash(static_cast<int>(hint), seed);
}
