#include "PresenceDecision.h"

PresenceDecision PresenceDecision::decide(bool holderActive, bool wasLocked, bool wasClaimed, double idleSeconds)
{
    if (!holderActive)
        return {false, false};
    // NaN idle time (a broken clock) neither keeps a claim nor counts as recent use.
    if (wasClaimed && idleSeconds <= claimLapseSeconds)
        return {true, false};
    if (wasLocked)
        return {false, true};
    if (idleSeconds < recentUseSeconds)
        return {true, false};
    return {false, true};
}
