#pragma once

#include "TelemetryEvent.h"

#include <QString>
#include <optional>

// The texts of the usage statistics: the consent question, the settings
// section, the counters list and each event's label.
namespace TelemetryCopy {
[[nodiscard]] QString promptTitle();
[[nodiscard]] QString promptBody();
[[nodiscard]] QString share();
[[nodiscard]] QString dontShare();
[[nodiscard]] QString decideLater();
[[nodiscard]] QString changeAnytime();
[[nodiscard]] QString chooseHint();
[[nodiscard]] QString settingsTitle();
[[nodiscard]] QString settingsExplanation();
[[nodiscard]] QString undecided();
[[nodiscard]] QString off();
[[nodiscard]] QString whatGetsSent();
[[nodiscard]] QString nothingToday();
[[nodiscard]] QString statsOff();

[[nodiscard]] QString label(TelemetryEvent event);
// Nothing for 0; "1 finished day is waiting to be sent."; "n finished days …".
[[nodiscard]] std::optional<QString> waitingText(int days);
// "Counters for today (2026-03-14). A day is only sent once it’s over."
[[nodiscard]] QString todayLine(const QString &day);
// The settings' status line for a consent (none while undecided).
[[nodiscard]] QString settingsStatus(std::optional<bool> consent);
} // namespace TelemetryCopy
