#pragma once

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
    using MonotonicTime = std::chrono::steady_clock::time_point;

    struct TaggingLease {
        struct Holder {
            QString token;
            std::optional<QString> deviceKind;
            std::optional<QString> deviceName;
            bool operator==(const Holder &) const = default;
        };
        std::optional<Holder> holder;
        qint64 epoch = 0;
        std::optional<MonotonicTime> expiresAt;  // the holder is current only before this instant
        bool operator==(const TaggingLease &) const = default;
    };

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
