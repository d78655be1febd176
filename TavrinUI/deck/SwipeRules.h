#pragma once

#include "SwipeDirection.h"

#include <optional>

// The commit tests of a card drag, in points with y growing downwards, and
// what a released drag becomes.
namespace SwipeRules {

[[nodiscard]] bool commitsUp(double tx, double ty, double px, double py);
[[nodiscard]] bool commitsHorizontally(double tx, double ty, double px, double py);

// The direction a released drag commits to, or none when the card springs
// back. `pendingReason` is the track's pending removal, the reason of a left drag.
[[nodiscard]] std::optional<SwipeDirection> dragEnd(double tx, double ty, double px, double py,
                                                    std::optional<RemovalReason> pendingReason);

} // namespace SwipeRules
