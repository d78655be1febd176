#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <expected>
#include <functional>

// A system tool's run: its exit status and its output (standard output and
// standard error together, in the order written, trimmed).
struct ToolResult {
    int status = 0;
    QString output;
    bool operator==(const ToolResult &) const = default;
};

// Why a tool could not be started.
struct ToolLaunchError {
    QString text;
};

using ToolOutcome = std::expected<ToolResult, ToolLaunchError>;
// Runs a tool off the main thread and calls back on the main thread.
using RelayToolRunner =
    std::function<void(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout,
                       std::function<void(const ToolOutcome &)>)>;

namespace RelayTool {

// `program` is found by an absolute path (never in the working folder); one
// that is missing is a launch error naming it. At the time-out the tool's
// process group gets SIGTERM, SIGKILL 5 s later; such a run reports the status
// of a terminated process, never 0, with a text saying so as its output.
void runTool(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout,
             std::function<void(const ToolOutcome &)> done);
// The same as a RelayToolRunner.
[[nodiscard]] RelayToolRunner runner();

inline constexpr int terminatedStatus = 128 + 15;

} // namespace RelayTool
