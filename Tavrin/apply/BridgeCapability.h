#pragma once

#include "model/CheckReport.h"
#include "model/JournalOp.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Whether the bridge that runs can carry out every kind of pending entry, from
// its `check` report. Pure, any thread.
namespace BridgeCapability {

// The lowest interface version that carries the My Tag library kinds without a
// list of supported kinds.
inline constexpr qint64 minimumTagLibraryBridgeVersion = 4;

// The kinds assumed when a report lists none: the first eight.
[[nodiscard]] const QStringList &legacySupportedOps();

// With a list: all four library kinds listed (exact names). Without one: a
// version of at least 4.
[[nodiscard]] bool bridgeSupportsTagLibraryOps(const std::optional<qint64> &bridgeVersion,
                                               const std::optional<QStringList> &supportedOps);

// The sentence that stops the run, or nothing when the bridge can take
// every kind in `pendingOps`. A report that is not ok stops it with its error
// (mapped to the user's sentence).
[[nodiscard]] std::optional<QString> refusal(const CheckReport &report, const QSet<JournalOp> &pendingOps);

} // namespace BridgeCapability
