#pragma once

#include <QLatin1StringView>
#include <QString>

// Writes a crash report when the process dies by SIGSEGV, SIGBUS, SIGILL,
// SIGFPE or SIGABRT, then lets the signal take its default course (exit status
// and core dumps stay as they were). The report is one ".ips"-shaped file: a
// header JSON line, then a body JSON object with the exception and the crashed
// thread's return addresses as "<program>+0x<offset>".
namespace CrashHandler {

inline constexpr QLatin1StringView folderName{"CrashReports"};

// "<data folder>/CrashReports".
[[nodiscard]] QString defaultFolder();

// Makes the folder (0700) and installs the handlers for `programName`
// ("tavrin", "quarnel"). False when the folder cannot be made; nothing is
// installed then. Call once, early, from the main thread.
bool install(const QString &folder, const QString &programName);

} // namespace CrashHandler
