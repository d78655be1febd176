#pragma once

#include <QByteArray>

// What one bridge run left behind: its termination status and both output
// streams, whatever the status. Judging the status is the caller's business.
struct ProcessOutput {
    int exitCode = 0;      // exit status, or the signal number when a signal ended it
    QByteArray stdoutData; // everything written to standard output (capped, see the runner)
    QByteArray stderrData; // everything written to standard error (capped, see the runner)

    bool operator==(const ProcessOutput &) const = default;
};
