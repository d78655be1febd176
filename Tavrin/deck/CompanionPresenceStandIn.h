#pragma once

#include "CompanionPresence.h"

// Holds the companion server's lease and presence until the server exists:
// nothing but a caller sets them, so without one no device is ever present.
class CompanionPresenceStandIn final : public CompanionPresence
{
public:
    [[nodiscard]] TaggingLease lease() const override { return m_lease; }
    [[nodiscard]] QHash<QString, PresenceEntry> presenceByDevice() const override { return m_presence; }
    [[nodiscard]] std::optional<QString> lastLeaseHolderToken() const override { return m_lastHolder; }

    void setLease(const TaggingLease &lease) { m_lease = lease; }
    void setPresenceByDevice(const QHash<QString, PresenceEntry> &presence) { m_presence = presence; }
    void setLastLeaseHolderToken(const std::optional<QString> &token) { m_lastHolder = token; }

private:
    TaggingLease m_lease;
    QHash<QString, PresenceEntry> m_presence;
    std::optional<QString> m_lastHolder;
};
