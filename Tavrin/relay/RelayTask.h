#pragma once

#include <functional>
#include <memory>
#include <vector>

// A piece of the relay's main-thread work that others can wait for or cancel:
// a health check, a follow-up wait or the monitor loop. Cancelling only sets a
// flag and ends the current pause early; the work notices it at its next step.
class RelayTask
{
public:
    [[nodiscard]] static std::shared_ptr<RelayTask> make() { return std::make_shared<RelayTask>(); }

    [[nodiscard]] bool isCancelled() const { return m_cancelled; }
    [[nodiscard]] bool isFinished() const { return m_finished; }

    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        auto hooks = std::exchange(m_onCancel, {});
        for (auto &h : hooks)
            h();
    }
    // Called once the work has ended; runs every waiter.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_onCancel.clear();
        auto waiters = std::exchange(m_waiters, {});
        for (auto &w : waiters)
            w();
    }
    // Runs `done` when the task has ended (at once when it has).
    void whenFinished(std::function<void()> done)
    {
        if (m_finished)
            done();
        else
            m_waiters.push_back(std::move(done));
    }
    // Runs `hook` when the task is cancelled; used to end a pause early.
    void onCancel(std::function<void()> hook)
    {
        if (m_cancelled)
            hook();
        else
            m_onCancel.push_back(std::move(hook));
    }
    // Drops the cancel hooks of a pause that has ended.
    void clearCancelHooks() { m_onCancel.clear(); }

private:
    bool m_cancelled = false;
    bool m_finished = false;
    std::vector<std::function<void()>> m_waiters;
    std::vector<std::function<void()>> m_onCancel;
};
