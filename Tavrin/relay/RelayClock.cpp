#include "RelayClock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace {

class SystemTimer final : public RelayClock::Timer
{
public:
    SystemTimer(BootClock::time_point deadline, std::function<void()> fire)
        : m_deadline(deadline), m_fire(std::move(fire))
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { check(); });
        arm();
    }

private:
    void arm()
    {
        using namespace std::chrono;
        const auto left = ceil<milliseconds>(m_deadline - BootClock::now());
        m_timer.start(std::clamp<milliseconds>(left, 0ms, 30s));
    }
    void check()
    {
        if (BootClock::now() < m_deadline) {
            arm();
            return;
        }
        // Run outside the timer's own signal: the callback may destroy this timer.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive = std::weak_ptr<bool>(m_alive), fire = std::exchange(m_fire, nullptr)] {
                if (!alive.expired() && fire)
                    fire();
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QTimer m_timer;
    BootClock::time_point m_deadline;
    std::function<void()> m_fire;
};

class SystemClock final : public RelayClock
{
public:
    BootClock::time_point now() const override { return BootClock::now(); }
    QDateTime wallNow() const override { return QDateTime::currentDateTimeUtc(); }
    std::unique_ptr<Timer> wakeAt(BootClock::time_point deadline, std::function<void()> fire) override
    {
        return std::make_unique<SystemTimer>(deadline, std::move(fire));
    }
};

} // namespace

std::shared_ptr<RelayClock> RelayClock::system()
{
    return std::make_shared<SystemClock>();
}
