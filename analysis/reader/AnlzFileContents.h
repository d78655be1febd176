#pragma once

#include "WaveColumn.h"

#include <QList>

#include <array>
#include <optional>

// What one analysis file yields. Parsing starts from the empty value.
struct AnlzFileContents {
    std::optional<QList<WaveColumn>> threeBand;    // "PWV6"
    std::optional<QList<WaveColumn>> colorPreview; // "PWV4"
    std::optional<QList<WaveColumn>> monoPreview;  // "PWAV"
    QList<double> downbeats;                       // "PQTZ", seconds
    int beatCount = 0;
    int firstTempo = 0; // BPM x 100, as stored
    // "PWVC" in the file's order: mid, high, low.
    std::optional<std::array<quint16, 3>> bandGainsRaw;

    bool operator==(const AnlzFileContents &) const = default;
};
