#pragma once

#include <QString>

namespace quarnel {

// Whether a process of a given name runs, by a scan of /proc.
class ProcessScanner
{
public:
    // Matches the kernel's process name or the file name of the program
    // (also with ".exe", as under Wine), case-insensitively. procRoot is for tests.
    [[nodiscard]] static bool isRunning(const QString &name, const QString &procRoot = QStringLiteral("/proc"));
};

} // namespace quarnel
