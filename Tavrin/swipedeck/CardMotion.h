#pragma once

#include "SwipeDirection.h"

#include <QPointF>
#include <QString>

// How a swipeable card moves: its tilt, the three drag stamps' opacities and
// the plan of its exit.
namespace CardMotion {

struct StampOpacities {
    double keep = 0;
    double sortOut = 0;
    double later = 0;
    bool operator==(const StampOpacities &) const = default;
};

// From the card's offset (w right, h down); at most one is above zero.
[[nodiscard]] StampOpacities stampOpacities(double w, double h);

// Degrees clockwise.
[[nodiscard]] inline double tilt(double w)
{
    return w / 20.0;
}

struct ExitPlan {
    QPointF target;               // the offset the card ends at (unchanged when it fades)
    bool popRemovalStamp = false; // the removal stamp pops in first (0.12 s ease-out)
    bool fade = false;            // reduced motion: opacity to 0 in place
    bool easeIn = true;           // else ease-out
    int delayMs = 0;
    int durationMs = 0;

    [[nodiscard]] int totalMs() const { return delayMs + durationMs; }
    bool operator==(const ExitPlan &) const = default;
};

inline constexpr int removalStampPopMs = 120;

[[nodiscard]] ExitPlan exitPlan(const SwipeDirection &direction, QPointF offset, bool reduceMotion);

// The removal stamp's text and symbol.
[[nodiscard]] QString removalStampText(RemovalReason reason);
[[nodiscard]] QString removalStampSymbol(RemovalReason reason);

} // namespace CardMotion
