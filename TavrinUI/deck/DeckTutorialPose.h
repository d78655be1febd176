#pragma once

#include "DeckTutorialStep.h"

#include <optional>

// One frame of the tutorial's demo: where the mini card is, which stamp and
// control show, what the edits and apply steps have reached. Offsets in
// points (y negative upwards), rotation in degrees clockwise.
struct DeckTutorialPose {
    double x = 0;
    double y = 0;
    double rotation = 0;
    double scale = 1;
    double opacity = 1;
    double stamp = 0;
    bool button = false;
    bool chipOn = false;
    int stars = 0;
    int counter = 0;
    bool applyActive = false;
    bool backup = false;

    bool operator==(const DeckTutorialPose &) const = default;

    // The pose of a step at a loop phase in [0, 1), or its still frame
    // without a phase (motion not allowed). Pure.
    [[nodiscard]] static DeckTutorialPose make(DeckTutorialStep step, std::optional<double> phase);
};

namespace DeckTutorialLoop {
// One loop of a step's demo, in milliseconds.
inline constexpr int durationMs = 2800;
// The phase at `elapsedMs` since the step started.
[[nodiscard]] double phase(double elapsedMs);
} // namespace DeckTutorialLoop
