#pragma once

#include "QuarnelRun.h"

#include <QProcess>

#include <functional>

// A run of the bridge that stops itself at its test point `step`
// (TAVRIN_QUARNEL_STOP_AT) and stands there until finish() lets it go on.
class StoppedRun
{
public:
    StoppedRun(const QString &step, const QStringList &args, QProcessEnvironment env);
    ~StoppedRun();
    StoppedRun(const StoppedRun &) = delete;
    StoppedRun &operator=(const StoppedRun &) = delete;
    // Whether it reached the step.
    [[nodiscard]] bool stopped() const { return m_stopped; }
    // Lets it go on to its end; the run's exitCode is -2 when it never
    // reached the step.
    QuarnelRun finish();

private:
    QProcess m_process;
    bool m_stopped = false;
};

// Runs the bridge stopped at `step`, lets `meanwhile` act while it stands
// there, then lets it go on.
[[nodiscard]] QuarnelRun runStoppedAt(const QString &step, const QStringList &args, QProcessEnvironment env,
                                      const std::function<void()> &meanwhile);
