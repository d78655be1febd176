#pragma once

#include <QString>

#include <sys/types.h>

namespace quarnel {

// The processes /proc shows: whether one of a given name runs, which has a
// file open, and what one is called. procRoot is for tests.
class ProcessScanner
{
public:
    // Matches the kernel's process name or the file name of the program
    // (also with ".exe", as under Wine), case-insensitively.
    [[nodiscard]] static bool isRunning(const QString &name, const QString &procRoot = QStringLiteral("/proc"));
    // Whose openers count: anyone's, only other programs' or only the
    // bridge's own (a look or a write of ours in another process).
    enum class Whose { anyone, others, ours };
    // A process other than this one with the file of `device` and `inode`
    // open; 0 when none is found (those of other users only where /proc shows
    // their descriptors).
    [[nodiscard]] static pid_t openerOf(dev_t device, ino_t inode, Whose whose = Whose::anyone,
                                        const QString &procRoot = QStringLiteral("/proc"));
    // Whether the process runs the bridge: this very program file, or a
    // program of the bridge's name (another build of it).
    [[nodiscard]] static bool isBridge(pid_t pid, const QString &procRoot = QStringLiteral("/proc"));
    // The name the kernel keeps for a process; empty when it cannot be read.
    [[nodiscard]] static QString name(pid_t pid, const QString &procRoot = QStringLiteral("/proc"));
};

} // namespace quarnel
