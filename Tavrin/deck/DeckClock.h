#pragma once

#include "BootClock.h"

#include <QDateTime>
#include <chrono>

// Wall-clock dates for idle times, the continuous clock (it counts suspend)
// for lease expiry, as the companion server uses it.
// Tests put in their own.
class DeckClock
{
public:
    virtual ~DeckClock() = default;
    [[nodiscard]] virtual QDateTime now() const { return QDateTime::currentDateTimeUtc(); }
    [[nodiscard]] virtual BootClock::time_point monotonicNow() const { return BootClock::now(); }
};
