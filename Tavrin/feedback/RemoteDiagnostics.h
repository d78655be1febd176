#pragma once

#include "AppEvents.h"
#include "Graphemes.h"
#include "MacDiagnosticsInfo.h"
#include "RelayManager.h"

#include <QFileInfo>

// The remote-access facts of the diagnostics report, read from the relay
// manager. Written against the manager's members by name, so any relay type
// with status(), wireState(), lastError(), lastActiveAt(), lastCheckAt(),
// lastCheckResult(), unitPath() and tunnelLogFinding() fits.
namespace RemoteDiagnostics {

inline constexpr int maxStatusDetail = 160;

template <class Relay>
[[nodiscard]] MacDiagnosticsInfo::Remote collect(const Relay &relay, const std::optional<QString> &relayID, bool optOut,
                                                 bool ingressRunning)
{
    MacDiagnosticsInfo::Remote remote;
    remote.wireState = rawValue(relay.wireState());
    const auto status = relay.status();
    remote.status = RelayStatusRules::name(status.kind);
    if (status.kind == RelayStatus::Kind::tunnelDown || status.kind == RelayStatus::Kind::failed)
        remote.statusDetail = Graphemes::left(status.message, maxStatusDetail);
    remote.lastError = relay.lastError();
    remote.relayHash = shortHash(relayID);
    remote.optOut = optOut;
    remote.ingressRunning = ingressRunning;
    remote.launchAgentInstalled = QFileInfo::exists(relay.unitPath());
    if (const auto finding = relay.tunnelLogFinding())
        remote.tunnelLogFinding = TunnelSetup::findingName(*finding);
    remote.lastActive = relay.lastActiveAt();
    remote.lastCheck = relay.lastCheckAt();
    remote.lastCheckResult = relay.lastCheckResult();
    return remote;
}

} // namespace RemoteDiagnostics
