/*
 * Builds the report's short texts from whole units, dropping the remainder instead of rounding.
 * age() and duration() both cut to whole seconds through truncated() and then pick a unit by
 * thresholds, which are not the same in the two.
 */
#include "DiagnosticsFormat.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace DiagnosticsFormat {

namespace {
// Whole seconds toward zero; out-of-range input is clamped (callers pass real dates).
qint64 truncated(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    // A little below 2^63 (about 9.22e18), so the clamped value fits a qint64.
    constexpr double limit = 9.0e18;
    return static_cast<qint64>(std::trunc(std::clamp(seconds, -limit, limit)));
}
} // namespace

QString age(const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date || !date->isValid())
        return QStringLiteral("never");
    const double diff = static_cast<double>(now.toMSecsSinceEpoch() - date->toMSecsSinceEpoch()) / 1000.0;
    // Cutting toward zero makes a date less than a second ahead, say -0.5 s, read "0 s ago" and
    // not "in the future".
    const qint64 s = truncated(diff);
    if (s < 0)
        return QStringLiteral("in the future");
    if (s <= 89)
        return QStringLiteral("%1 s ago").arg(s);
    // Minutes run on to 89: 5399 s gives "89 min ago" and 5400 s gives "1 h ago".
    if (s < 5400)
        return QStringLiteral("%1 min ago").arg(s / 60);
    if (s < 172800)
        return QStringLiteral("%1 h ago").arg(s / 3600);
    return QStringLiteral("%1 d ago").arg(s / 86400);
}

QString duration(double seconds)
{
    const qint64 s = std::max<qint64>(0, truncated(seconds));
    if (s <= 89)
        return QStringLiteral("%1 s").arg(s);
    if (s <= 3599)
        return QStringLiteral("%1 min").arg(s / 60);
    // 5400 s gives "1 h 30 min"; from 172800 s on the text changes to days and hours.
    if (s < 172800)
        return QStringLiteral("%1 h %2 min").arg(s / 3600).arg((s % 3600) / 60);
    return QStringLiteral("%1 d %2 h").arg(s / 86400).arg((s % 86400) / 3600);
}

QString counters(const QMap<QString, qint64> &values)
{
    // QMap orders its keys by QString's operator<, which compares UTF-16 code units.
    QStringList parts;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.value() != 0)
            parts << it.key() + QLatin1Char(' ') + QString::number(it.value());
    }
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

QString utcOffsetSeconds(int offsetSeconds)
{
    const QChar sign = offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // Widened first, so that the lowest int has an absolute value. For 20700, 20700 / 3600 is 5
    // and 345 % 60 is 45, giving "UTC+05:45".
    const qint64 a = std::abs(static_cast<qint64>(offsetSeconds));
    return QStringLiteral("UTC%1%2:%3")
        .arg(sign)
        .arg(a / 3600, 2, 10, QLatin1Char('0'))
        .arg((a / 60) % 60, 2, 10, QLatin1Char('0'));
}

QString utcOffset(const QTimeZone &zone, const QDateTime &at)
{
    return utcOffsetSeconds(zone.offsetFromUtc(at));
}

} // namespace DiagnosticsFormat
