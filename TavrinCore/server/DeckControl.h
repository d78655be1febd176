#pragma once

// Whether the deck on the computer locks while a companion device tags, from
// the state before a check. Pure; the presence lock and the companion app
// share it.
struct DeckControl {
    static constexpr double claimHoldSeconds = 600;     // a claim holds up to and including this idle time
    static constexpr double recentActivitySeconds = 20; // use within this keeps the deck (strictly less)

    struct Decision {
        bool computerClaimed = false;
        bool lockComputer = false;
        bool operator==(const Decision &) const = default;
    };

    [[nodiscard]] static Decision decide(bool remoteActive, bool deckLocked, bool computerClaimed,
                                         double secondsSinceComputerActivity);
};
