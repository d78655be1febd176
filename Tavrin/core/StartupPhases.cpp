/*
 * Logs how long after the start of the process each startup step was reached, together with the
 * memory in use. All times are nanoseconds on the clock of nowNs(), and processStartNs() supplies
 * the zero point that is subtracted from them. Phases pass through markAt(), which records each
 * one once and emits a signal, while the post-start and window notes only write a log line.
 */
#include "StartupPhases.h"

#include <QFile>

#include <chrono>

#include <time.h>
#include <unistd.h>

// Fetches the start time early, because if /proc cannot be read the moment of the first call
// stands in for it.
StartupPhases::StartupPhases(QObject *parent) : QObject(parent)
{
    (void)processStartNs();
}

QString StartupPhases::category()
{
    return QStringLiteral("startup");
}

QString StartupPhases::name(Phase phase)
{
    switch (phase) {
    case Phase::processStart:
        return QStringLiteral("process start");
    case Phase::settings:
        return QStringLiteral("settings");
    case Phase::workingCopyRead:
        return QStringLiteral("working copy read");
    case Phase::decode:
        return QStringLiteral("decode");
    case Phase::firstQueue:
        return QStringLiteral("first queue");
    case Phase::firstCardDrawn:
        return QStringLiteral("first card drawn");
    }
    return {};
}

qint64 StartupPhases::nowNs()
{
    // The clock the kernel counts a process's start time on.
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 StartupPhases::processStartNs()
{
    // The static is initialised once, so every later time is measured from the same start.
    static const qint64 start = [] {
        // Field 22 of /proc/self/stat: clock ticks after boot; the command name
        // in field 2 may hold spaces, so count from its closing parenthesis.
        QFile stat(QStringLiteral("/proc/self/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            const qsizetype close = text.lastIndexOf(')');
            // Skipping the parenthesis and the space makes index 0 field 3, so field 22 is at
            // index 19.
            const QList<QByteArray> fields = text.mid(close + 2).split(' ');
            bool ok = false;
            const qint64 ticks = fields.size() > 19 ? fields.at(19).toLongLong(&ok) : 0;
            const long hz = sysconf(_SC_CLK_TCK);
            // At 100 ticks a second one tick is 10,000,000 ns, so 12345 ticks become 123.45 s
            // after boot, exact to 10 ms.
            if (ok && hz > 0)
                return ticks * (1000000000 / hz);
        }
        return nowNs();
    }();
    return start;
}

void StartupPhases::mark(Phase phase)
{
    markAt(phase, phase == Phase::processStart ? processStartNs() : nowNs());
}

void StartupPhases::markAt(Phase phase, qint64 monotonicNs)
{
    if (m_reached.contains(phase))
        return;
    // Recorded before the signal goes out, so a slot already sees reached() as true and marking
    // the same phase again does nothing.
    m_reached.append(phase);
    m_log.debug(QStringLiteral("STARTUP %1 at=%2ms%3")
                    .arg(name(phase))
                    .arg(double(monotonicNs - processStartNs()) / 1e6, 0, 'f', 1)
                    .arg(memoryNote()));
    emit phaseReached(phase);
}

// Unlike a phase, the same work may be noted repeatedly; nothing is remembered.
void StartupPhases::notePostStart(const QString &work)
{
    m_log.debug(QStringLiteral("STARTUP post-start %1 at=%2ms%3")
                    .arg(work)
                    .arg(double(nowNs() - processStartNs()) / 1e6, 0, 'f', 1)
                    .arg(memoryNote()));
}

void StartupPhases::noteWindowShown(qint64 monotonicNs)
{
    m_log.debug(QStringLiteral("WINDOW shown at=%1ms%2")
                    .arg(double(monotonicNs - processStartNs()) / 1e6, 0, 'f', 1)
                    .arg(memoryNote()));
}

QString StartupPhases::memoryNote()
{
    // VmRSS and VmHWM of /proc/self/status, in kB.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    // -1 marks a value not found; without both, the note is empty and the log line simply ends
    // after the time.
    qint64 rss = -1;
    qint64 peak = -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            rss = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        else if (line.startsWith("VmHWM:"))
            peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    if (rss < 0 || peak < 0)
        return {};
    // Whole division rounds down: 150000 kB shows as 146MB.
    return QStringLiteral(" rss=%1MB peak=%2MB").arg(rss / 1024).arg(peak / 1024);
}
