#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <memory>

// The application's log: one handle per category ("SnapshotStore" logs under
// com.tavrin.mac.SnapshotStore). Messages go to stderr through Qt's logging and
// into a bounded in-memory ring that the diagnostics report reads back.
class Log
{
public:
    static constexpr const char *subsystem = "com.tavrin.mac";
    static constexpr qsizetype ringCapacity = 2000;

    enum class Level { debug, info, notice, error, fault };

    struct Entry {
        QDateTime time;
        Level level = Level::info;
        QString category; // without the subsystem prefix
        QString message;
    };

    explicit Log(const QString &category);
    Log(const Log &) = delete;
    Log &operator=(const Log &) = delete;

    void debug(const QString &message) const { write(Level::debug, message); }
    void info(const QString &message) const { write(Level::info, message); }
    void notice(const QString &message) const { write(Level::notice, message); }
    void error(const QString &message) const { write(Level::error, message); }
    void fault(const QString &message) const { write(Level::fault, message); }
    void write(Level level, const QString &message) const;

    [[nodiscard]] const QString &category() const { return m_category; }
    [[nodiscard]] const QLoggingCategory &loggingCategory() const { return *m_logging; }

    // The ring's entries, oldest first.
    [[nodiscard]] static QList<Entry> recentEntries();
    // "14:03:07 I [SnapshotStore] message" for the newest `limit` entries no
    // older than `window` seconds before `now`, oldest first. Not scrubbed.
    [[nodiscard]] static QStringList recentLines(qsizetype limit = 200, qint64 windowSeconds = 21600,
                                                 const QDateTime &now = QDateTime::currentDateTime());
    [[nodiscard]] static QString line(const Entry &entry);
    [[nodiscard]] static QChar levelLetter(Level level);
    static void clearRecent();

private:
    QString m_category;
    QByteArray m_fullName; // QLoggingCategory keeps a pointer to it
    std::unique_ptr<QLoggingCategory> m_logging;
};
