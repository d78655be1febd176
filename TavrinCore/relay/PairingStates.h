#pragma once

#include <QString>
#include <chrono>

// How far a companion device's search for this computer has come. The search
// runs on the device; this computer draws only the link state.
enum class PairingNetwork { unknown, wifi, cellular, offline };
enum class PairingDiscoveryState { found, searching, notFound, cellular, offline, localNetworkDenied };
enum class PairingLinkState { searching, ready, blocked };

namespace PairingStates {

// How long a search may run without result before it counts as long.
inline constexpr std::chrono::seconds stillLookingAfter{6};

[[nodiscard]] PairingNetwork network(bool known, bool satisfied, bool wifi, bool cellular);
[[nodiscard]] PairingDiscoveryState discovery(PairingNetwork network, bool localNetworkDenied, qint64 foundCount,
                                              bool searchedLong);
// cellular, offline and localNetworkDenied block the search.
[[nodiscard]] bool isProblem(PairingDiscoveryState state);
[[nodiscard]] PairingLinkState link(PairingDiscoveryState state);

// "searching", "ready", "blocked": what the illustrations take.
[[nodiscard]] QString linkName(PairingLinkState state);

} // namespace PairingStates
