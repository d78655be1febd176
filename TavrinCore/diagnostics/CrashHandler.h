#pragma once

#include <QDateTime>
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

// How long a report is kept: the diagnostics look back as far.
inline constexpr int keptDays = 14;

// Makes the folder (0700) and installs the handlers for `programName`
// ("tavrin", "quarnel"), whose reports name `version` and `build` in their
// header. False when the folder cannot be made; nothing is installed then.
// Call once, early, from the main thread.
bool install(const QString &folder, const QString &programName, const QString &version = {}, const QString &build = {});

// Removes the application's and the bridge's reports in `folder` last
// modified more than `days` days before `now`; returns how many went.
int prune(const QString &folder, const QDateTime &now, int days = keptDays);

} // namespace CrashHandler
