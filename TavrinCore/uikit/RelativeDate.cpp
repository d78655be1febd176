/*
 * Turns the gap between two moments into one English phrase in its largest fitting unit, from
 * years down to seconds. The two-argument function orders the moments, tries whole calendar months
 * first and falls back to elapsed seconds. Each branch passes its amount to a helper that adds the
 * plural and the direction. The one-argument form supplies the current time, and no state is kept
 * between calls.
 */
#include "RelativeDate.h"

#include <cstdlib>

namespace {

// Builds the phrase for one amount that the caller has already made non-negative; direction comes
// in through `past`, not through a sign.
QString phrase(qint64 amount, const char *unit, bool past)
{
    QString text = QString::number(amount) + QLatin1Char(' ') + QLatin1String(unit);
    // Only exactly 1 is singular, so 0 gives "0 seconds". Adding a plain "s" works for the units
    // passed below; a unit with an irregular plural would need its own case.
    if (amount != 1)
        text += QLatin1Char('s');
    return past ? text + QStringLiteral(" ago") : QStringLiteral("in ") + text;
}

} // namespace

QString relativeDateString(const QDateTime &date, const QDateTime &now)
{
    // Equal moments count as not past, so a zero gap reads "in 0 seconds".
    const bool past = date < now;
    // From here on `from` is the earlier moment and `to` the later one, so the amounts below need
    // no sign handling and `past` alone carries the direction. The references point at the
    // parameters, so nothing is copied.
    const QDateTime &from = past ? date : now;
    const QDateTime &to = past ? now : date;

    // Calendar units first, like a calendar-aware formatter: whole years, months.
    int months = (to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month();
    // The subtraction above counts month boundaries, not full months. January 31 to March 1 gives
    // 2, but two months after January 31 is March 31, past the end, so the count drops to 1.
    // addMonths() clamps to the last day of a shorter month, so January 31 to February 28 at the
    // same time of day is already one month.
    if (months > 0 && from.addMonths(months) > to)
        --months;
    // Division truncates: 23 months still read "1 year".
    if (months >= 12)
        return phrase(months / 12, "year", past);
    if (months >= 1)
        return phrase(months, "month", past);

    // Less than one whole calendar month is left here, so plain elapsed time is enough. A day is a
    // fixed 86400 seconds, not a calendar day.
    const qint64 seconds = from.secsTo(to);
    const qint64 days = seconds / 86400;
    // Partial weeks are dropped: 13 days read "1 week", 30 days "4 weeks".
    if (days >= 7)
        return phrase(days / 7, "week", past);
    if (days >= 1)
        return phrase(days, "day", past);
    if (seconds >= 3600)
        return phrase(seconds / 3600, "hour", past);
    if (seconds >= 60)
        return phrase(seconds / 60, "minute", past);
    // Reached with 0 to 59 seconds; fractions of a second are already gone.
    return phrase(seconds, "second", past);
}

QString relativeDateString(const QDateTime &date)
{
    // The current time is taken in UTC; comparing and subtracting QDateTime values works on the
    // instant, whatever zone each is expressed in.
    return relativeDateString(date, QDateTime::currentDateTimeUtc());
}
