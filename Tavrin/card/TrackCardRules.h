#pragma once

#include "model/Track.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

// The track card's texts and tests that need no view.
namespace TrackCardRules {

// The deck notice after a look-up apply: nothing when nothing failed.
[[nodiscard]] std::optional<QString> enrichmentApplyNotice(int applied, int failed);

// The one notice of a card edit whose Change List append failed.
[[nodiscard]] QString saveFailedNotice();

// The audio file cannot be there: not streaming, an absolute location, and no
// file at it. A relative or empty location is never missing.
[[nodiscard]] bool isFileMissing(const Track &track, const std::function<bool(const QString &)> &exists = {});

// The BPM with no or one fraction digit in the locale: "128", "127.5".
[[nodiscard]] QString bpmText(double bpm, const QLocale &locale = QLocale());

// The removal badge of a sorted-out card, "Sorted Out · Defective"; empty for
// no reason (-1) or an unknown one.
[[nodiscard]] QString removalBadgeText(int reason);
// The badge's symbol; empty likewise.
[[nodiscard]] QString removalBadgeSymbol(int reason);
// The Sort Out menu row of a reason, "Sort Out: Duplicate"; empty likewise.
[[nodiscard]] QString removalActionText(int reason);

// Where a wheel step leaves the My Tags scroll: the new offset within
// [0, overflow], or nothing when the tags fit and the wheel belongs to the
// card. A pixel delta wins; else each notch (120) moves 40 points.
[[nodiscard]] std::optional<double> scrolledOffset(double offset, double overflow, double pixelDeltaY,
                                                   double angleDeltaY);

} // namespace TrackCardRules
