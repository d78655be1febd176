#pragma once

#include "TelemetryEvent.h"

#include <QHashFunctions>

// One of today's usage counters, as the counters list shows it. Identified by
// the event's raw name.
struct TelemetryCounterRow {
    TelemetryEvent event = TelemetryEvent::sessionStart;
    qint64 count = 0;

    [[nodiscard]] QString id() const { return rawValue(event); }
    bool operator==(const TelemetryCounterRow &) const = default;
};

[[nodiscard]] inline size_t qHash(const TelemetryCounterRow &row, size_t seed = 0) noexcept
{
    return qHashMulti(seed, rawValue(row.event), row.count);
}
