#pragma once

#include "RunningApplicationSource.h"

#include <optional>

// The running processes of the current user, read from /proc. A process's name
// is its command name; its executable is the file name of its first argument
// (Windows-style paths included, for programs run through a compatibility layer),
// else of the file it runs. Quitting sends SIGTERM to that very process.
class ProcApplicationSource : public RunningApplicationSource
{
public:
    [[nodiscard]] QList<RunningApplication> runningApplications() const override;
    void requestQuit(const RunningApplication &application) override;

    // One process, when it exists and belongs to the current user.
    [[nodiscard]] static std::optional<RunningApplication> read(qint64 pid);
};
