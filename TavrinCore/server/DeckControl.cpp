#include "DeckControl.h"

DeckControl::Decision DeckControl::decide(bool remoteActive, bool deckLocked, bool computerClaimed,
                                          double secondsSinceComputerActivity)
{
    if (!remoteActive)
        return {false, false};
    // NaN idle time (a broken clock) neither keeps a claim nor counts as recent use.
    const bool kept = computerClaimed && secondsSinceComputerActivity <= claimHoldSeconds;
    const bool claim = (deckLocked || kept) ? kept : secondsSinceComputerActivity < recentActivitySeconds;
    return {claim, !claim};
}
