#pragma once

#include "DecodeError.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// Why a track is sorted out. In JSON and in a removeTrack entry's value a
// reason is its case name.
enum class RemovalReason {
    unwanted,
    defective,
    duplicate,
};

// The order of the Sort Out menus.
inline constexpr std::array<RemovalReason, 3> allRemovalReasons = {
    RemovalReason::unwanted,
    RemovalReason::defective,
    RemovalReason::duplicate,
};

// The case name, which is also the reason's id.
[[nodiscard]] QString rawValue(RemovalReason reason);

// Exact match against the three names; any other text gives no reason.
[[nodiscard]] std::optional<RemovalReason> removalReasonFromRawValue(QStringView text);

// Texts for the views.
[[nodiscard]] QString actionLabel(RemovalReason reason);
[[nodiscard]] QString label(RemovalReason reason);
[[nodiscard]] QString symbolName(RemovalReason reason);

[[nodiscard]] QJsonValue toJson(RemovalReason reason);
// A JSON string holding a case name; anything else fails.
[[nodiscard]] Decoded<RemovalReason> removalReasonFromJson(const QJsonValue &json);

[[nodiscard]] inline size_t qHash(RemovalReason reason, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(reason), seed);
}
