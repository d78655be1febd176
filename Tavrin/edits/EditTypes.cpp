/*
 * Maps an append result to a device's answer; only an appended entry passes on its id.
 */
#include "EditTypes.h"

RemoteEditOutcome RemoteEditOutcome::from(const AppendOutcome &outcome)
{
    switch (outcome.kind) {
    case AppendOutcome::Kind::appended:
        return accepted(outcome.entryID);
    case AppendOutcome::Kind::coalescedAway:
        return accepted();
    case AppendOutcome::Kind::failed:
        break;
    }
    return failed();
}
