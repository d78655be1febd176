#pragma once

#include "RelayClock.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

// When to read again a library that another program keeps writing. After a
// change it waits for a pause of the writer, but never longer than a limit
// from the first change not read yet, so a steady writer cannot hold the
// read off for good. While changes keep coming, loads are spaced by a gap
// that grows with what the last load cost, so following a writer takes a
// small share of one core whatever the library's size; a lone change after a
// quiet spell finds the gap long over. A change during a load waits its turn
// like any other. Main thread.
class RefreshPacer : public QObject
{
    Q_OBJECT

public:
    using Duration = std::chrono::milliseconds;
    struct Timings {
        // The writer's pause that is waited for after a change.
        Duration quiet{1000};
        // The longest wait from the first change not read yet.
        Duration longestWait{3000};
        // The shortest time from the start of one load to the start of the next.
        Duration shortestGap{6000};
        // The gap is at least this many times the last load's cost, so that
        // loads, with the work the window does after them (the health
        // report, the views), take a small share of one core.
        int costMultiple = 6;
    };

    explicit RefreshPacer(std::shared_ptr<RelayClock> clock = RelayClock::system(), QObject *parent = nullptr);

    void setTimings(const Timings &timings);
    [[nodiscard]] const Timings &timings() const { return m_timings; }

    // The library was seen to change.
    void noteChange();
    // A load began: it reads every change seen until now.
    void loadStarted();
    // `cost`: the larger of the load's wall time and the processor time it took.
    void loadFinished(Duration cost);

    // When `due` comes next; absent while nothing waits or a load runs.
    [[nodiscard]] std::optional<BootClock::time_point> dueAt() const;
    [[nodiscard]] Duration gap() const;

signals:
    // Time to look at the library again, and load it if it changed.
    void due();

private:
    void schedule();

    std::shared_ptr<RelayClock> m_clock;
    Timings m_timings;
    std::unique_ptr<RelayClock::Timer> m_alarm;
    std::optional<BootClock::time_point> m_firstUnread;
    BootClock::time_point m_lastChange;
    std::optional<BootClock::time_point> m_lastLoadStart;
    Duration m_lastCost{0};
    bool m_loading = false;
};
