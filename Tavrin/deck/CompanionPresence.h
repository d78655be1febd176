#pragma once

#include "TaggingLease.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <chrono>
#include <optional>

// What the presence lock reads of the companion server: the tagging lease,
// each device's presence and the last lease holder. Main thread.
class CompanionPresence
{
public:
    using MonotonicTime = BootClock::time_point;

    using TaggingLease = ::TaggingLease;

    struct PresenceEntry {
        bool active = false;
        std::optional<QString> trackID;
        std::optional<QString> device;
        QDateTime updatedAt;
        QDateTime trackChangedAt;
        std::optional<QString> name;
        bool viaRelay = false;
        std::optional<QString> appVersion;
        bool operator==(const PresenceEntry &) const = default;
    };

    virtual ~CompanionPresence() = default;

    [[nodiscard]] virtual TaggingLease lease() const = 0;
    [[nodiscard]] virtual QHash<QString, PresenceEntry> presenceByDevice() const = 0;
    [[nodiscard]] virtual std::optional<QString> lastLeaseHolderToken() const = 0;
};
