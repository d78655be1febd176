/*
 * Supplies the filter menu's fixed lists, the criterion behind each missing-info field, and day
 * texts in local time.
 */
#include "FilterMenuItems.h"

const QStringList &FilterMenuItems::colorIDs()
{
    // Built once at the first call, so the returned reference stays valid until the program exits.
    static const QStringList ids = [] {
        QStringList out;
        for (int n = 1; n <= 8; ++n)
            out.append(QString::number(n));
        return out;
    }();
    return ids;
}

const QList<MissingField> &FilterMenuItems::missingFields()
{
    static const QList<MissingField> fields = {
        MissingField::artist, MissingField::title,   MissingField::genre,  MissingField::album, MissingField::label,
        MissingField::year,   MissingField::artwork, MissingField::key,    MissingField::bpm,   MissingField::analysis,
        MissingField::cues,   MissingField::energy,  MissingField::rating, MissingField::color, MissingField::playlist,
    };
    return fields;
}

FilterCriterion FilterMenuItems::criterion(MissingField field)
{
    // Rating and color are expressed through their ordinary criteria, so these two must not fall
    // through to missing(field).
    switch (field) {
    case MissingField::rating:
        return FilterCriterion::rating(0);
    case MissingField::color:
        return FilterCriterion::color(std::nullopt);
    default:
        return FilterCriterion::missing(field);
    }
}

QString FilterMenuItems::dayString(const QDateTime &date)
{
    // QDate::toString with a format string writes ASCII digits in every locale.
    return date.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString FilterMenuItems::addedLast30DaysCutoff(const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    // Calendar arithmetic, unaffected by clock changes: 31 March gives 1 March.
    const QDate cutoff = today.addDays(-30);
    // Falls back to today if the subtraction leaves QDate's range. An invalid `now` gives empty
    // text.
    return (cutoff.isValid() ? cutoff : today).toString(QStringLiteral("yyyy-MM-dd"));
}
