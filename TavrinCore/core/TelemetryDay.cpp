/*
 * Converts between instants and day keys in a given time zone. Each instant is first moved into
 * the calendar's zone, so the same moment can have different keys in two calendars. date() and
 * key() check each other: a key is accepted only if writing its day out again gives the same text.
 */
#include "TelemetryDay.h"

#include <QStringList>

namespace TelemetryDay {

namespace {

QString format(const QDate &day)
{
    // This placeholder sorts before every real day, and date() refuses it because QDate has no
    // year 0.
    if (!day.isValid())
        return QStringLiteral("0000-00-00");
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

QDate localDay(const QDateTime &date, const Calendar &calendar)
{
    return date.toTimeZone(calendar.timeZone).date();
}

} // namespace

Calendar calendar(const QTimeZone &timeZone)
{
    return Calendar{timeZone};
}

Calendar currentCalendar()
{
    return Calendar{QTimeZone::systemTimeZone()};
}

QString key(const QDateTime &date, const Calendar &calendar)
{
    return format(localDay(date, calendar));
}

QDateTime nextDayStart(const QDateTime &date, const Calendar &calendar)
{
    const QDate day = localDay(date, calendar);
    const QDateTime start = day.startOfDay(calendar.timeZone);
    // Steps by calendar day, not by 86400 seconds: a day on which the clocks change can last 23 or
    // 25 hours.
    const QDateTime next = day.addDays(1).startOfDay(calendar.timeZone);
    if (next.isValid())
        return next;
    return start.isValid() ? start.addSecs(86400) : date.addSecs(86400);
}

std::optional<QDateTime> date(const QString &key, const Calendar &calendar)
{
    // Skipping empty parts lets "2025--03-05" through as three pieces; the comparison at the end
    // rejects it.
    const QStringList pieces = key.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 || pieces[2].size() != 2)
        return std::nullopt;
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = pieces[i].toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
    }
    const QDate day(numbers[0], numbers[1], numbers[2]);
    if (!day.isValid())
        return std::nullopt;
    const QDateTime start = day.startOfDay(calendar.timeZone);
    if (!start.isValid())
        return std::nullopt;
    // Only a key that comes back unchanged names a day: this rejects signs,
    // blanks and other forms that happen to parse.
    if (TelemetryDay::key(start, calendar) != key)
        return std::nullopt;
    return start;
}

std::optional<QString> key(qint64 addingDays, const QString &to, const Calendar &calendar)
{
    const std::optional<QDateTime> start = date(to, calendar);
    if (!start)
        return std::nullopt;
    // QDate handles month ends: -1 from 2025-03-01 gives 2025-02-28.
    const QDate day = localDay(*start, calendar).addDays(addingDays);
    if (!day.isValid())
        return std::nullopt;
    return format(day);
}

} // namespace TelemetryDay
