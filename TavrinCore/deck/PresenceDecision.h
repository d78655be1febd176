#pragma once

// Whether the deck on the computer locks for an active companion device, from
// the state before a check. Pure.
struct PresenceDecision {
    static constexpr double claimLapseSeconds = 600;  // a claim holds up to and including this idle time
    static constexpr double recentUseSeconds = 20;    // use within this keeps the deck (strictly less)

    bool macClaimed = false;
    bool locked = false;

    [[nodiscard]] static PresenceDecision decide(bool holderActive, bool wasLocked, bool wasClaimed,
                                                 double idleSeconds);

    bool operator==(const PresenceDecision &) const = default;
};
