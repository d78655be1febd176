#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <optional>

// The short English texts of the diagnostics report: ages, durations, counter
// lines, offsets from UTC. Pure, any thread.
namespace DiagnosticsFormat {

// "never", "in the future", "12 s ago", "3 min ago", "5 h ago", "2 d ago".
[[nodiscard]] QString age(const std::optional<QDateTime> &date, const QDateTime &now);
// "89 s", "1 min", "1 h 0 min", "2 d 7 h"; negative counts as 0.
[[nodiscard]] QString duration(double seconds);
// "a 1, b 2": the non-zero counters by name; "none" when none is left.
[[nodiscard]] QString counters(const QMap<QString, qint64> &values);
// "UTC+05:45".
[[nodiscard]] QString utcOffset(const QTimeZone &zone, const QDateTime &at);
[[nodiscard]] QString utcOffsetSeconds(int offsetSeconds);

} // namespace DiagnosticsFormat
