#pragma once

#include <QHashFunctions>
#include <QtGlobal>

// One column of a waveform preview. What the four values mean depends on the
// preview it came from (see AnlzWaveform::Kind).
struct WaveColumn {
    quint8 v0 = 0;
    quint8 v1 = 0;
    quint8 v2 = 0;
    quint8 v3 = 0;

    bool operator==(const WaveColumn &) const = default;
};

[[nodiscard]] inline size_t qHash(const WaveColumn &c, size_t seed = 0) noexcept
{
    return qHashMulti(seed, c.v0, c.v1, c.v2, c.v3);
}
