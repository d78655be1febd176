/*
 * Puts each accepted message into one ring shared by the whole process, then hands it to Qt's
 * logging. Readers copy the ring under its mutex and do their filtering and formatting on the
 * copy, so writers wait only for the copying.
 */
#include "Log.h"

#include <QMessageLogger>
#include <deque>
#include <mutex>

namespace {

struct Ring {
    std::mutex mutex;
    std::deque<Log::Entry> entries;
};

Ring &ring()
{
    // Built on first use, so a Log used during static initialisation in another source file still
    // finds it ready.
    static Ring instance;
    return instance;
}

} // namespace

// m_fullName has to be declared before m_logging, because members are built in declaration order
// and the category takes a pointer into it. QtInfoMsg leaves debug off by default.
Log::Log(const QString &category)
    : m_category(category), m_fullName(QByteArray(subsystem) + '.' + category.toUtf8()),
      m_logging(std::make_unique<QLoggingCategory>(m_fullName.constData(), QtInfoMsg))
{}

void Log::write(Level level, const QString &message) const
{
    // Only debug is filtered before the ring; the other levels are recorded even when their Qt
    // output is switched off.
    if (level == Level::debug && !m_logging->isDebugEnabled())
        return;
    {
        // The lock ends with this block, before Qt is called, so a message handler that itself
        // logs does not block on the mutex.
        Ring &r = ring();
        std::lock_guard guard(r.mutex);
        r.entries.push_back({QDateTime::currentDateTime(), level, m_category, message});
        while (qsizetype(r.entries.size()) > ringCapacity)
            r.entries.pop_front();
    }
    QMessageLogger logger(nullptr, 0, nullptr, m_logging->categoryName());
    switch (level) {
    case Level::debug:
        logger.debug().noquote() << message;
        break;
    case Level::info:
    case Level::notice:
        if (m_logging->isInfoEnabled())
            logger.info().noquote() << message;
        break;
    case Level::error:
        if (m_logging->isWarningEnabled())
            logger.warning().noquote() << message;
        break;
    case Level::fault:
        if (m_logging->isCriticalEnabled())
            logger.critical().noquote() << message;
        break;
    }
}

QList<Log::Entry> Log::recentEntries()
{
    Ring &r = ring();
    std::lock_guard guard(r.mutex);
    return QList<Entry>(r.entries.begin(), r.entries.end());
}

QChar Log::levelLetter(Level level)
{
    switch (level) {
    case Level::debug:
        return u'D';
    case Level::info:
        return u'I';
    case Level::notice:
        return u'N';
    case Level::error:
    case Level::fault:
        return u'E';
    }
    return u'-';
}

QString Log::line(const Entry &entry)
{
    return entry.time.toLocalTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + levelLetter(entry.level)
           + QStringLiteral(" [") + entry.category + QStringLiteral("] ") + entry.message;
}

QStringList Log::recentLines(qsizetype limit, qint64 windowSeconds, const QDateTime &now)
{
    const QDateTime oldest = now.addSecs(-windowSeconds);
    QStringList lines;
    for (const Entry &entry : recentEntries()) {
        // An entry exactly at the cutoff stays.
        if (entry.time < oldest)
            continue;
        lines.append(line(entry));
    }
    // Cuts from the front to keep the newest: 250 lines with limit 200 lose the first 50. A
    // negative limit keeps all of them.
    if (limit >= 0 && lines.size() > limit)
        lines.remove(0, lines.size() - limit);
    return lines;
}

void Log::clearRecent()
{
    Ring &r = ring();
    std::lock_guard guard(r.mutex);
    r.entries.clear();
}
