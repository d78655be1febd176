#pragma once

#include <QDateTime>
#include <chrono>

// Wall-clock dates for idle times, the monotonic clock for lease expiry.
// Tests put in their own.
class DeckClock
{
public:
    virtual ~DeckClock() = default;
    [[nodiscard]] virtual QDateTime now() const { return QDateTime::currentDateTimeUtc(); }
    [[nodiscard]] virtual std::chrono::steady_clock::time_point monotonicNow() const
    {
        return std::chrono::steady_clock::now();
    }
};
