#pragma once

#include <QString>

// "1.4.2 (87)": the version and the build number, each "0" when unknown.
[[nodiscard]] QString appVersionString();
// Its two parts: "1.4.2" and "87".
[[nodiscard]] QString appShortVersion();
[[nodiscard]] QString appBuildNumber();

// The operating system's pretty name and version, e.g. "Debian GNU/Linux 12 (bookworm)".
[[nodiscard]] QString osVersionString();
