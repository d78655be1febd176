#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

// A single-shot wait of the deck (the tutorial's delayed opening). The deck
// takes it from outside so tests can run it on a clock they advance.
class DeckTimer
{
public:
    virtual ~DeckTimer() = default;
    // Starts a new wait, dropping one that is under way.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

    // A QTimer on the event loop's monotonic clock.
    [[nodiscard]] static std::unique_ptr<DeckTimer> makeDefault();
};
