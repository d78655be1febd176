#pragma once

#include "health/HealthLevel.h"

#include <QString>

// The texts of the toolbar's session item and its popover: tracks done in the
// session (plain digits) and left in the queue (en_US grouping).
namespace SessionProgress {

[[nodiscard]] QString doneText(qint64 done); // "1234 done"
[[nodiscard]] QString leftText(qint64 left); // "1,234 left"
[[nodiscard]] QString accessibilityLabel(qint64 done, qint64 left);
[[nodiscard]] QString helpText(qint64 done, qint64 left, qint64 pending);
[[nodiscard]] QString popoverTitle(qint64 done);
[[nodiscard]] QString healthTitle(qint64 score); // "Library Health 87"
[[nodiscard]] QString levelName(HealthLevel level);

} // namespace SessionProgress
