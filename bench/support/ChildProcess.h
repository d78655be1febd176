#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

// One run of another program, as the benchmarks measure it.
struct ChildUsage {
    double wallMs = -1; // negative when it could not run or did not exit with 0
    double cpuMs = 0;   // user and system time
    double peakMB = 0;  // peak resident memory, MiB
};

// Runs a program with its standard output in `out` (the null device when
// empty) and waits for it. `environment` ("NAME=value" each) replaces the
// benchmark's own when given. A child's peak memory starts from its parent's
// at the moment it starts, so the benchmark's own peak is reset first: what
// is left is the child's, or the benchmark's current size when that is more.
[[nodiscard]] ChildUsage runChild(const QString &program, const QStringList &arguments, const QString &out = {},
                                  const QByteArrayList &environment = {});
