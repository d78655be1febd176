/*
 * Decides when a changing library should be looked at again. Each event updates the recorded times
 * and calls schedule(), which replaces the alarm with one for the moment dueAt() computes, or
 * drops it.
 */
#include "RefreshPacer.h"

#include <algorithm>

RefreshPacer::RefreshPacer(std::shared_ptr<RelayClock> clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock))
{}

void RefreshPacer::setTimings(const Timings &timings)
{
    m_timings = timings;
    schedule();
}

void RefreshPacer::noteChange()
{
    const BootClock::time_point now = m_clock->now();
    if (!m_firstUnread)
        m_firstUnread = now;
    m_lastChange = now;
    schedule();
}

void RefreshPacer::loadStarted()
{
    m_loading = true;
    m_lastLoadStart = m_clock->now();
    m_firstUnread.reset();
    schedule();
}

void RefreshPacer::loadFinished(Duration cost)
{
    m_loading = false;
    m_lastCost = cost;
    schedule();
}

RefreshPacer::Duration RefreshPacer::gap() const
{
    return std::max(m_timings.shortestGap, m_timings.costMultiple * m_lastCost);
}

std::optional<BootClock::time_point> RefreshPacer::dueAt() const
{
    if (m_loading || !m_firstUnread)
        return std::nullopt;
    // With default timings and changes at 0, 0.8, 1.6 and 2.4 s, the pause would end at 3.4 s but
    // the limit gives 3 s. If a load costing 1.5 s had started at -1 s, the 9 s gap moves that to
    // 8 s.
    BootClock::time_point at = std::min(m_lastChange + m_timings.quiet, *m_firstUnread + m_timings.longestWait);
    if (m_lastLoadStart)
        at = std::max(at, *m_lastLoadStart + gap());
    return at;
}

void RefreshPacer::schedule()
{
    const std::optional<BootClock::time_point> at = dueAt();
    if (!at) {
        m_alarm.reset();
        return;
    }
    m_alarm = m_clock->wakeAt(*at, [this] {
        // What was seen until now is looked at: a look that finds nothing
        // new loads nothing and waits for the next change.
        m_firstUnread.reset();
        m_alarm.reset();
        emit due();
    });
}
