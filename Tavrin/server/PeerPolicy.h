#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>

// Which peers the LAN listener serves: loopback, the private and link-local
// ranges, and the subnets of this computer's own interfaces. Everything else
// is closed at accept.
namespace PeerPolicy {

using Subnet = QPair<QHostAddress, int>;

[[nodiscard]] bool isLocalRange(const QHostAddress &peer);
[[nodiscard]] bool isAllowed(const QHostAddress &peer, const QList<Subnet> &interfaceSubnets);
// The subnets of this computer's interfaces now.
[[nodiscard]] QList<Subnet> interfaceSubnets();

} // namespace PeerPolicy
