#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

// Day keys ("2025-03-05") of the usage counters. A key names a calendar day in
// the calendar's time zone; keys of one calendar sort as strings in date order.
namespace TelemetryDay {

// A Gregorian calendar in one time zone.
struct Calendar {
    QTimeZone timeZone;
    bool operator==(const Calendar &) const = default;
};

[[nodiscard]] Calendar calendar(const QTimeZone &timeZone);
// The calendar of the system's current time zone.
[[nodiscard]] Calendar currentCalendar();

// "%04d-%02d-%02d" of the date's year, month and day in the calendar.
[[nodiscard]] QString key(const QDateTime &date, const Calendar &calendar);

// The first instant of the day after the one holding `date` (the next midnight,
// also on days when the clocks change).
[[nodiscard]] QDateTime nextDayStart(const QDateTime &date, const Calendar &calendar);

// The first instant of the key's day; none unless the key is exactly the form
// `key` writes for a real day.
[[nodiscard]] std::optional<QDateTime> date(const QString &key, const Calendar &calendar);

// The key `days` days later (or earlier); none for a key that is no day.
[[nodiscard]] std::optional<QString> key(qint64 addingDays, const QString &to, const Calendar &calendar);

} // namespace TelemetryDay
