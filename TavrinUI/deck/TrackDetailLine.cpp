/*
 * Collects the known facts about a track in a fixed order and joins them into one line, and makes
 * two short texts for an energy value. The line's text() only joins what parts() returns, and
 * parts() leaves out a blank label or a date that does not parse.
 */
#include "TrackDetailLine.h"

#include <QDate>
#include <QLocale>

namespace TrackDetailLine {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only spaces and tabs go; a line break is part of the label.
QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

std::optional<QString> addedMonth(const QString &dateAdded)
{
    // Only the first ten characters are read, so "2021-03-14T08:00" becomes "2021-03-14" and gives
    // "Mar 2021".
    if (dateAdded.size() < 10)
        return std::nullopt;
    const QDate date = QDate::fromString(dateAdded.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    // The locale is fixed, so the month name stays English whatever the system's language.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMM yyyy"));
}

QStringList parts(const Track &track)
{
    QStringList out;
    if (track.label) {
        const QString label = trimmedBlanks(*track.label);
        if (!label.isEmpty())
            out.append(label);
    }
    // A year of 0 or below counts as unknown, as does a play count below 1 further down.
    if (track.year && *track.year >= 1)
        out.append(QString::number(*track.year));
    if (track.dateAdded) {
        if (const auto month = addedMonth(*track.dateAdded))
            out.append(QStringLiteral("Added ") + *month);
    }
    if (track.playCount >= 1)
        out.append(QStringLiteral("Played %1\u00D7").arg(track.playCount));
    return out;
}

QString text(const Track &track)
{
    return parts(track).join(QStringLiteral(" \u00B7 "));
}

} // namespace TrackDetailLine

namespace EnergyBadge {

QString text(int energy)
{
    return QStringLiteral("E") + QString::number(qint64(energy));
}

QString accessibilityLabel(int energy)
{
    return QStringLiteral("Energy ") + QString::number(energy);
}

} // namespace EnergyBadge
