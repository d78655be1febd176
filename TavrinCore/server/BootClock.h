#pragma once

#include <chrono>
#include <ctime>

// The continuous clock: like steady_clock, but it keeps counting while the
// computer sleeps, so a lease granted before a suspend has run out after it.
struct BootClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<BootClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept
    {
        timespec ts{};
#ifdef CLOCK_BOOTTIME
        clock_gettime(CLOCK_BOOTTIME, &ts);
#else
        clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
        return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
    }
};

// Seconds between two instants of the clock, as a floating-point number.
inline double bootSeconds(BootClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}
