#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// How long ago a moment was, for the start screens: "just now" under a minute
// (and for moments ahead), else the relative phrase ("5 minutes ago").
namespace StartCopy {
[[nodiscard]] std::optional<QString> relativeTime(const std::optional<QDateTime> &date, const QDateTime &now);
[[nodiscard]] std::optional<QString> relativeTime(const std::optional<QDateTime> &date);
} // namespace StartCopy
