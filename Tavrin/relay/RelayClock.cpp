#include "RelayClock.h"

#include <QPointer>
#include <QTimer>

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
        auto fire = std::move(m_fire);
        m_fire = nullptr;
        if (fire)
            fire();  // may destroy this timer
    }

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
