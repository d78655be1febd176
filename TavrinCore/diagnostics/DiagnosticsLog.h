#pragma once

#include "DiagnosticsCategory.h"
#include "DiagnosticsEvent.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <mutex>
#include <optional>

// The process-wide log of diagnostics events: a bounded ring in memory,
// mirrored to a JSON-lines file once attached, plus this run's counters.
// Recording never blocks on the file and never fails; all cleaning, encoding
// and file work runs in order on the log's own serial worker thread.
class DiagnosticsLog
{
public:
    static constexpr QLatin1StringView fileName{"diagnostics-events.jsonl"};
    static constexpr qint64 defaultCapacity = 400;
    static constexpr qint64 defaultMaxFileBytes = 204800;
    static constexpr int maxDataEntries = 12;
    static constexpr int maxValueLength = 96;
    static constexpr int maxNameLength = 48;
    static constexpr int maxKeyLength = 32;         // Unicode scalars
    static constexpr qint64 maxReadBytes = 4194304; // largest file attach reads

    // capacity is at least 1, maxFileBytes at least 1024; a path attaches at once.
    explicit DiagnosticsLog(const std::optional<QString> &filePath = std::nullopt, qint64 capacity = defaultCapacity,
                            qint64 maxFileBytes = defaultMaxFileBytes);
    ~DiagnosticsLog(); // handles every event recorded so far, then stops the worker
    DiagnosticsLog(const DiagnosticsLog &) = delete;
    DiagnosticsLog &operator=(const DiagnosticsLog &) = delete;

    // The one log of the process: no file, capacity 400, 204,800 bytes.
    [[nodiscard]] static DiagnosticsLog &shared();

    // Loads the file's newest events in front of the ring, makes it the log's
    // file and rewrites it. Blocks until the file is written. Any thread.
    void attach(const QString &filePath);

    // Records one event; returns at once. Values that are null/invalid are left
    // out; others are stored as text (integers in decimal, Booleans true/false).
    void record(DiagnosticsCategory category, const QString &name, const QVariantMap &data = {},
                const QDateTime &at = QDateTime::currentDateTimeUtc());

    void increment(const QString &counter, qint64 by = 1);
    [[nodiscard]] QMap<QString, qint64> counters() const;
    [[nodiscard]] QList<DiagnosticsEvent> recentEvents() const;

    // Returns once every event recorded before the call is in the ring and
    // handled for the file.
    void flush();

    // For every counter of `current` whose value differs from `since`'s (0 when
    // absent there): current minus since.
    [[nodiscard]] static QMap<QString, qint64> counterChanges(const QMap<QString, qint64> &current,
                                                              const QMap<QString, qint64> &since);

    [[nodiscard]] qint64 capacity() const { return m_capacity; }
    [[nodiscard]] qint64 maxFileBytes() const { return m_maxFileBytes; }
    [[nodiscard]] QDateTime createdAt() const { return m_createdAt; }
    [[nodiscard]] std::optional<QString> filePath() const;

    // The text form a recorded value is stored as; nothing for an absent value.
    [[nodiscard]] static std::optional<QString> textForm(const QVariant &value);

    // Cleaning and file routines (pure apart from the file they name).
    [[nodiscard]] static QString cleanName(QStringView raw);
    [[nodiscard]] static QString cleanKey(QStringView raw);
    [[nodiscard]] static QMap<QString, QString> cleanData(const QMap<QString, QString> &raw);
    [[nodiscard]] static std::optional<QByteArray> encodeLine(const DiagnosticsEvent &event);
    [[nodiscard]] static bool appendLine(const QByteArray &line, const QString &filePath);
    [[nodiscard]] static QList<DiagnosticsEvent> loadEvents(const QString &filePath, qint64 limit);

private:
    struct Worker;

    void storeEvent(double time, DiagnosticsCategory category, const QString &name, const QMap<QString, QString> &data);
    void append(const DiagnosticsEvent &event);
    void rewriteFile(const QList<DiagnosticsEvent> &events, const QString &filePath);

    const qint64 m_capacity;
    const qint64 m_maxFileBytes;
    mutable std::mutex m_lock; // guards m_ring, m_counterValues, m_filePath
    QList<DiagnosticsEvent> m_ring;
    QMap<QString, qint64> m_counterValues;
    std::optional<QString> m_filePath;
    qint64 m_linesOnDisk = 0; // worker thread only
    qint64 m_bytesOnDisk = 0; // worker thread only
    const QDateTime m_createdAt;
    std::unique_ptr<Worker> m_worker;
};
