/*
 * Lays out a diagnostics report as plain text and fits it to a byte budget. plainText() scrubs the
 * head, events and log lines first and measures them afterwards, because scrubbing changes their
 * length. Events are served before the log: log lines get only what the events leave over, and
 * nothing once events have to be cut.
 */
#include "DiagnosticsReport.h"

#include "FeedbackDiagnostics.h"

namespace {

// Index of the first line to show so that the rest fits `budget`; lines only
// ever drop from the front.
qsizetype firstShown(const QStringList &lines, qint64 size, qint64 budget)
{
    // `size` must be the sum over all lines. Sizes 10, 20 and 30 make 60; with a budget of 45 the
    // first two go and the result is 2.
    qsizetype first = 0;
    while (size > budget && first < lines.size())
        size -= FeedbackDiagnostics::encodedLength(lines.at(first++));
    return first;
}

QString blockTitle(const QString &title, qsizetype shown, qsizetype total)
{
    return QStringLiteral("== ") + title + QStringLiteral(" (") + DiagnosticsReport::countLabel(shown, total)
           + QStringLiteral(") ==");
}

} // namespace

QString DiagnosticsReport::countLabel(qint64 shown, qint64 total)
{
    if (shown == total)
        return QString::number(shown);
    return QStringLiteral("last %1 of %2").arg(shown).arg(total);
}

qint64 DiagnosticsReport::encodedLength(const QStringList &lines, qsizetype from)
{
    // The two quote bytes in each length equal what an escaped newline costs once the lines are
    // joined.
    qint64 sum = 0;
    for (qsizetype i = from; i < lines.size(); ++i)
        sum += FeedbackDiagnostics::encodedLength(lines.at(i));
    return sum;
}

QString DiagnosticsReport::plainText(qint64 maxBytes) const
{
    QStringList head{header};
    for (const Section &section : sections) {
        head << QString() << QStringLiteral("== ") + section.title + QStringLiteral(" ==");
        for (const Row &row : section.rows)
            head << row.key + QStringLiteral(": ") + row.value;
        head << section.lines;
    }
    const QString headText = FeedbackDiagnostics::scrub(head.join(QLatin1Char('\n')), libraryRoots);

    QStringList eventLines, logBlock;
    eventLines.reserve(events.size());
    for (const QString &line : events)
        eventLines << FeedbackDiagnostics::scrub(line, libraryRoots);
    logBlock.reserve(logLines.size());
    for (const QString &line : logLines)
        logBlock << FeedbackDiagnostics::scrub(line, libraryRoots);

    // Block titles and blank lines are not measured; the fixed 160 is the room left for them. A
    // negative rest keeps both indexes at the end, so both blocks print "(none)".
    const qint64 rest = maxBytes - FeedbackDiagnostics::encodedLength(headText) - 160;
    qsizetype firstEvent = eventLines.size();
    qsizetype firstLog = logBlock.size();
    if (rest >= 0) {
        const qint64 eventsSize = encodedLength(eventLines);
        if (eventsSize > rest) {
            firstEvent = firstShown(eventLines, eventsSize, rest);
        } else {
            firstEvent = 0;
            firstLog = firstShown(logBlock, encodedLength(logBlock), rest - eventsSize);
        }
    }

    QStringList out{headText, QString()};
    out << blockTitle(eventsTitle, eventLines.size() - firstEvent, eventLines.size());
    if (firstEvent == eventLines.size())
        out << QStringLiteral("(none)");
    else
        out << eventLines.mid(firstEvent);
    out << QString() << blockTitle(logTitle, logBlock.size() - firstLog, logBlock.size());
    if (firstLog == logBlock.size())
        out << QStringLiteral("(none)");
    else
        out << logBlock.mid(firstLog);
    return FeedbackDiagnostics::capped(out.join(QLatin1Char('\n')));
}
