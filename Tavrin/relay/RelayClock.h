#pragma once

#include "BootClock.h"

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>

// The relay's clocks: the continuous one for its pauses (it keeps counting
// while the computer sleeps) and the wall clock for the times it reports.
// The library refresh's pacer keeps its time by them too. Tests drive a
// manual one. Main thread only.
class RelayClock
{
public:
    // A pending wake-up; destroying it cancels it.
    class Timer
    {
    public:
        virtual ~Timer() = default;
    };

    virtual ~RelayClock() = default;
    [[nodiscard]] virtual BootClock::time_point now() const = 0;
    [[nodiscard]] virtual QDateTime wallNow() const = 0;
    // Calls `fire` once on the main thread when now() has reached `deadline`.
    [[nodiscard]] virtual std::unique_ptr<Timer> wakeAt(BootClock::time_point deadline, std::function<void()> fire) = 0;

    // The real clocks, with QTimers that look at the continuous clock again
    // at least every 30 s, so a sleep of the computer does not stretch a pause.
    [[nodiscard]] static std::shared_ptr<RelayClock> system();
};
