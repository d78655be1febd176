#pragma once
#include "RelayClock.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <optional>

// A manual continuous clock: timers fire in deadline order as time is advanced.
class ManualClock final : public RelayClock
{
public:
    struct Entry {
        BootClock::time_point deadline;
        std::function<void()> fire;
        quint64 order;
    };
    class Handle final : public Timer
    {
    public:
        Handle(ManualClock *clock, quint64 id) : m_clock(clock), m_id(id) {}
        ~Handle() override { m_clock->m_timers.erase(m_id); }

    private:
        ManualClock *m_clock;
        quint64 m_id;
    };

    BootClock::time_point now() const override { return m_now; }
    QDateTime wallNow() const override
    {
        return m_wallStart.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(m_now - m_start).count());
    }
    std::unique_ptr<Timer> wakeAt(BootClock::time_point deadline, std::function<void()> fire) override
    {
        const quint64 id = ++m_next;
        m_timers[id] = {deadline, std::move(fire), id};
        return std::make_unique<Handle>(this, id);
    }
    // The earliest pending deadline.
    [[nodiscard]] std::optional<BootClock::time_point> nextDeadline() const
    {
        std::optional<BootClock::time_point> best;
        for (const auto &[id, e] : m_timers)
            if (!best || e.deadline < *best)
                best = e.deadline;
        return best;
    }
    // Moves to the earliest deadline and fires what is due then.
    bool fireNext()
    {
        const auto at = nextDeadline();
        if (!at)
            return false;
        m_now = std::max(m_now, *at);
        quint64 id = 0;
        for (const auto &[i, e] : m_timers)
            if (e.deadline <= m_now && (id == 0 || e.order < m_timers.at(id).order))
                id = i;
        auto fire = std::move(m_timers.at(id).fire);
        m_timers.at(id).fire = [] {};
        fire();
        m_timers.erase(id); // fired once, whether or not its owner dropped it
        return true;
    }
    void advance(std::chrono::milliseconds d) { m_now += d; }
    // Moves time on by `d`, firing in order whatever falls due on the way.
    void runFor(std::chrono::milliseconds d)
    {
        const BootClock::time_point end = m_now + d;
        for (auto at = nextDeadline(); at && *at <= end; at = nextDeadline())
            fireNext();
        m_now = end;
    }
    [[nodiscard]] double elapsedSeconds() const { return std::chrono::duration<double>(m_now - m_start).count(); }
    [[nodiscard]] size_t pendingTimers() const { return m_timers.size(); }

    const BootClock::time_point m_start{std::chrono::hours(100)};
    BootClock::time_point m_now{m_start};
    QDateTime m_wallStart = QDateTime::currentDateTimeUtc();
    std::map<quint64, Entry> m_timers;
    quint64 m_next = 0;
};
