#pragma once

#include "FilterCriterion.h"
#include "MissingField.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>

// The fixed tables and rules of the filter menu, shared with the omnibox so
// typed queries offer the same fields in the same order. Pure.
namespace FilterMenuItems {

// The BPM submenu's ranges; the last one is 6 wide on purpose.
inline constexpr std::array<std::pair<int, int>, 6> bpmRanges = {
    std::pair{118, 122}, std::pair{120, 124}, std::pair{122, 126},
    std::pair{124, 128}, std::pair{126, 130}, std::pair{128, 134},
};

// "1" to "8".
[[nodiscard]] const QStringList &colorIDs();
// The Missing Info fields in menu order; `file` is never offered.
[[nodiscard]] const QList<MissingField> &missingFields();
// rating gives rating(0), color gives color(none), anything else missing(field).
[[nodiscard]] FilterCriterion criterion(MissingField field);

// A local calendar day as "yyyy-MM-dd" (ASCII digits whatever the locale).
[[nodiscard]] QString dayString(const QDateTime &date);
// The day 30 calendar days before `now` (days, not 720 hours), local time.
[[nodiscard]] QString addedLast30DaysCutoff(const QDateTime &now);

} // namespace FilterMenuItems
