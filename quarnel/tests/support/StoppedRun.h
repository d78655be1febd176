#pragma once

#include "QuarnelRun.h"

#include <functional>

// Runs the bridge stopped at its test point `step` (TAVRIN_QUARNEL_STOP_AT),
// lets `meanwhile` act while it stands there, then lets it go on. The run's
// exitCode is -2 when the bridge never reached the step.
[[nodiscard]] QuarnelRun runStoppedAt(const QString &step, const QStringList &args, QProcessEnvironment env,
                                      const std::function<void()> &meanwhile);
