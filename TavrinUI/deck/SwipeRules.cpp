/*
 * Decides from the final values of a drag whether the card leaves and where to, testing upward
 * before sideways and keeping no state.
 */
#include "SwipeRules.h"

#include <cmath>

namespace SwipeRules {

bool commitsUp(double tx, double ty, double, double py)
{
    // Up is negative ty: -120 is enough alone, -40 also needs py below -320, and both must exceed
    // the sideways offset.
    return std::abs(tx) < -ty && (ty < -110 || (ty < -30 && py < -320));
}

bool commitsHorizontally(double tx, double, double px, double)
{
    return std::abs(tx) > 120 || (std::abs(px) > 240 && std::abs(tx) > 30);
}

std::optional<SwipeDirection> dragEnd(double tx, double ty, double px, double py,
                                      std::optional<RemovalReason> pendingReason)
{
    if (commitsUp(tx, ty, px, py))
        return SwipeDirection::skip();
    // With tx = 50, ty = -60, px = 300 and py = 0, the sideways test passes but the upward offset
    // is larger, so the card springs back.
    if (commitsHorizontally(tx, ty, px, py) && std::abs(tx) >= -ty) {
        // Past 120 points the pointer decides; below, the fling.
        const double d = std::abs(tx) > 120 ? tx : px;
        if (d > 0)
            return SwipeDirection::advance();
        return SwipeDirection::remove(pendingReason.value_or(RemovalReason::unwanted));
    }
    return std::nullopt;
}

} // namespace SwipeRules
