/*
 * Implements the deck's wait with a precise single-shot QTimer and one stored callback, which
 * start() replaces and stop() drops.
 */
#include "DeckTimer.h"

namespace {

class QtDeckTimer final : public DeckTimer
{
public:
    QtDeckTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        // Emptying m_fire before the call keeps a callback that calls start() from having its
        // successor wiped afterwards.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The callback may start the next wait.
            const auto fire = std::exchange(m_fire, {});
            if (fire)
                fire();
        });
    }
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        m_fire = std::move(fire);
        m_timer.start(delay);
    }
    void stop() override
    {
        m_timer.stop();
        m_fire = {};
    }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

} // namespace

std::unique_ptr<DeckTimer> DeckTimer::makeDefault()
{
    return std::make_unique<QtDeckTimer>();
}
