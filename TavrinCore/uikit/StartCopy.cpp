/*
 * Words the age of an optional moment for display, putting a "just now" case in front of the
 * general relative phrase. The overload without a reference time reads the clock once and forwards
 * to the other.
 */
#include "StartCopy.h"

#include "RelativeDate.h"

namespace StartCopy {

std::optional<QString> relativeTime(const std::optional<QDateTime> &date, const QDateTime &now)
{
    // No date gives no text rather than an empty string, so the caller can tell the two apart.
    if (!date)
        return std::nullopt;
    // secsTo() is negative for a moment ahead, so this one test covers the future as well as the
    // last minute. It drops fractions: 59.9 seconds count as 59 and still read "just now". An
    // invalid date yields 0 and lands here too.
    if (date->secsTo(now) < 60)
        return QStringLiteral("just now");
    // The date is now at least 60 seconds old, so the phrase starts at "1 minute ago" and never
    // takes the "in ..." form.
    return relativeDateString(*date, now);
}

std::optional<QString> relativeTime(const std::optional<QDateTime> &date)
{
    return relativeTime(date, QDateTime::currentDateTimeUtc());
}

} // namespace StartCopy
