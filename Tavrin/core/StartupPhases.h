#pragma once

#include "Log.h"

#include <QList>
#include <QObject>
#include <QString>

// The start of the application, phase by phase: the monotonic time of each
// phase (milliseconds since the process started) goes into the log at debug
// level, so a slow start can be read back from the diagnostics.
class StartupPhases : public QObject
{
    Q_OBJECT

public:
    enum class Phase { processStart, settings, workingCopyRead, decode, firstQueue, firstCardDrawn };

    explicit StartupPhases(QObject *parent = nullptr);

    // Marks a phase once, at now or at a monotonic time taken elsewhere
    // (nanoseconds, nowNs()'s clock); later marks are ignored.
    void mark(Phase phase);
    void markAt(Phase phase, qint64 monotonicNs);
    // One piece of the work that waits for the first card, as it begins.
    void notePostStart(const QString &work);
    // The window's first frame, at a monotonic time taken on the render
    // thread; outside the phase order, as it may come before or after the decode.
    void noteWindowShown(qint64 monotonicNs);

    [[nodiscard]] bool reached(Phase phase) const { return m_reached.contains(phase); }
    [[nodiscard]] static QString name(Phase phase);
    // The log's category ("startup").
    [[nodiscard]] static QString category();
    // The monotonic clock now, in nanoseconds.
    [[nodiscard]] static qint64 nowNs();
    // When this process started, on the same clock (read once).
    [[nodiscard]] static qint64 processStartNs();
    // " rss=<MB> peak=<MB>": the memory the process holds now and at most so far.
    [[nodiscard]] static QString memoryNote();

signals:
    void phaseReached(StartupPhases::Phase phase);

private:
    QList<Phase> m_reached;
    Log m_log{category()};
};
