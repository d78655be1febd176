#pragma once

#include "ProcessOutput.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// One run of the bridge executable: a child in its own process group, standard
// input the null device, both output streams read while it runs. Blocking: call
// it off the main thread. One instance per run.
class BridgeProcessRunner
{
public:
    struct Limits {
        // Absent: the run may take any time and cannot be stopped from outside.
        std::optional<std::chrono::milliseconds> timeout;
        // After the termination request, how long the group has before SIGKILL.
        std::chrono::milliseconds killGrace{5000};
        // After the child ended, how long whatever it left behind may hold the pipes open.
        std::chrono::milliseconds drainGrace{2000};
        // Bytes kept of each stream; the rest is read and dropped.
        qsizetype maxStreamBytes = qsizetype(64) * 1024 * 1024;
        // Standard error goes into the standard output pipe, in the order written.
        bool mergeOutput = false;
    };

    struct Result {
        enum class End {
            exited,       // ran to its end; `output` holds what it wrote
            timedOut,     // stopped by the time-out or the caller's cancellation, or never started
            launchFailed, // the system refused to start it; `launchError` holds errno
        };
        End end = End::exited;
        ProcessOutput output;
        int launchError = 0;
    };

    // `executable` is an absolute path; any other is refused as not found.
    BridgeProcessRunner(QString executable, QStringList arguments, QString workingDirectory, Limits limits);

    // `isCancelled` is asked now and then while a run with a time-out goes on; when it
    // answers true the run is stopped as at its time-out.
    [[nodiscard]] Result run(const std::function<bool()> &isCancelled = {});

    // The bridge folder when it is a folder, else the temporary folder.
    [[nodiscard]] static QString workingDirectory(const QString &bridgeDir);

private:
    QString m_executable;
    QStringList m_arguments;
    QString m_workingDirectory;
    Limits m_limits;
};
