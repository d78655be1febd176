#pragma once

#include "RemoteAccessState.h"

#include <QString>
#include <optional>

// What Remote Access is and what state it is in, as a companion device explains it.
namespace RemoteAccessCopy {

[[nodiscard]] QString sectionTitle();
[[nodiscard]] QString explanation();
[[nodiscard]] QString turnOnExplanation();
[[nodiscard]] QString changeOnMac();
[[nodiscard]] QString badge(std::optional<RemoteAccessState> state);
[[nodiscard]] QString detail(std::optional<RemoteAccessState> state, const QString &device);

} // namespace RemoteAccessCopy
