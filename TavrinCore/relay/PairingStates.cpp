/*
 * Reduces what a device knows about its network and its search to one discovery state, and that to
 * the coarser link state that is drawn. The result of network() feeds discovery(), whose result
 * passes through link() to linkName(). All are pure functions, so precedence comes from the order
 * of their tests.
 */
#include "PairingStates.h"

namespace PairingStates {

PairingNetwork network(bool known, bool satisfied, bool wifi, bool cellular)
{
    if (!known)
        return PairingNetwork::unknown;
    if (wifi)
        return PairingNetwork::wifi; // even when the path is not usable
    if (!satisfied)
        return PairingNetwork::offline;
    // A usable path that is neither Wi-Fi nor cellular ends as unknown, which discovery() treats
    // like Wi-Fi.
    return cellular ? PairingNetwork::cellular : PairingNetwork::unknown;
}

PairingDiscoveryState discovery(PairingNetwork network, bool localNetworkDenied, qint64 foundCount, bool searchedLong)
{
    // A found computer outranks every obstacle: foundCount 1 while offline still gives found.
    if (foundCount > 0)
        return PairingDiscoveryState::found;
    switch (network) {
    case PairingNetwork::unknown:
    case PairingNetwork::wifi:
        // Denial is reported only where a local search could run; on cellular or offline the
        // network itself is named instead.
        if (localNetworkDenied)
            return PairingDiscoveryState::localNetworkDenied;
        return searchedLong ? PairingDiscoveryState::notFound : PairingDiscoveryState::searching;
    case PairingNetwork::cellular:
        return PairingDiscoveryState::cellular;
    case PairingNetwork::offline:
        return PairingDiscoveryState::offline;
    }
    return PairingDiscoveryState::searching;
}

bool isProblem(PairingDiscoveryState state)
{
    return state == PairingDiscoveryState::cellular || state == PairingDiscoveryState::offline
           || state == PairingDiscoveryState::localNetworkDenied;
}

PairingLinkState link(PairingDiscoveryState state)
{
    if (state == PairingDiscoveryState::found)
        return PairingLinkState::ready;
    // notFound is no problem here, so it still draws as searching.
    return isProblem(state) ? PairingLinkState::blocked : PairingLinkState::searching;
}

QString linkName(PairingLinkState state)
{
    switch (state) {
    case PairingLinkState::searching:
        return QStringLiteral("searching");
    case PairingLinkState::ready:
        return QStringLiteral("ready");
    case PairingLinkState::blocked:
        return QStringLiteral("blocked");
    }
    return {};
}

} // namespace PairingStates
