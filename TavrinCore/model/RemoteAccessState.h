#pragma once

#include "DecodeError.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>
#include <optional>

// Remote access through the relay as companion devices see it; travels as
// "on", "starting" or "off".
enum class RemoteAccessState {
    on,
    starting,
    off,
};

[[nodiscard]] QString rawValue(RemoteAccessState state);
// Exact match of "on", "starting" or "off"; any other text gives no state.
[[nodiscard]] std::optional<RemoteAccessState> remoteAccessStateFromRawValue(const QString &text);

[[nodiscard]] QJsonValue toJson(RemoteAccessState state);
[[nodiscard]] Decoded<RemoteAccessState> remoteAccessStateFromJson(const QJsonValue &value);

[[nodiscard]] inline size_t qHash(RemoteAccessState state, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(state), seed);
}
