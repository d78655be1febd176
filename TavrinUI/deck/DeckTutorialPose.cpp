/*
 * Computes a frame of the demo from the step and the loop phase alone. make picks a helper: the
 * swipe steps run through rest, glide, flight, a hidden gap and a return, while the edits and
 * apply steps switch flags and counts within windows of the phase. Without a phase, the helpers
 * give a fixed still frame. DeckTutorialLoop::phase turns elapsed time into the phase that make
 * expects.
 */
#include "DeckTutorialPose.h"

#include <algorithm>
#include <cmath>

namespace {

// Eases from 0 to 1 with no speed at either end. The clamp holds inputs outside that range at the
// ends; 0.25 gives 0.0625 * 2.5 = 0.15625.
double smoothStep(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The control is held from just after the glide starts until the card is back.
bool buttonHeld(double p)
{
    return p > 0.15 && p < 0.72;
}

// The card fades back in while it grows from 0.94 to full size.
void growBack(DeckTutorialPose &pose, double p)
{
    // Maps the last fifth of the loop to 0 to 1: at p = 0.9, v is 0.5, so opacity is 0.5 and scale
    // 0.97.
    const double v = smoothStep((p - 0.8) / 0.2);
    pose.opacity = v;
    pose.scale = 0.94 + 0.06 * v;
}

// d is the sign of the travel, 1 for right and -1 for left, so both swipes share one timeline.
DeckTutorialPose horizontal(double d, std::optional<double> phase)
{
    DeckTutorialPose pose;
    if (!phase) {
        pose.x = 84 * d;
        pose.rotation = 6 * d;
        pose.stamp = 1;
        pose.button = true;
        return pose;
    }
    const double p = *phase;
    // At p = 0.375, w is 0.5 and x is 55 * d. The glide ends at 110, exactly where the flight
    // starts, so the card does not jump.
    if (p >= 0.2 && p < 0.55) {
        const double w = smoothStep((p - 0.2) / 0.35);
        pose.x = 110 * d * w;
        pose.stamp = w;
    } else if (p >= 0.55 && p < 0.7) {
        const double u = (p - 0.55) / 0.15;
        // The square makes the card speed up: 110 at u = 0, 165 at u = 0.5, towards 330 at u = 1.
        pose.x = d * (110 + 220 * u * u);
        pose.stamp = 1;
        pose.opacity = 1 - u;
    } else if (p >= 0.7 && p < 0.8) {
        // x is back at 0 here, and zero opacity hides that jump to the centre.
        pose.opacity = 0;
    } else if (p >= 0.8) {
        growBack(pose, p);
    }
    // Set after the branches so that the tilt follows the final x: about 7.9 degrees at 110.
    pose.rotation = pose.x / 14;
    pose.button = buttonHeld(p);
    return pose;
}

DeckTutorialPose upward(std::optional<double> phase)
{
    DeckTutorialPose pose;
    if (!phase) {
        pose.y = -8;
        pose.scale = 0.96;
        pose.stamp = 1;
        pose.button = true;
        return pose;
    }
    const double p = *phase;
    if (p >= 0.2 && p < 0.55) {
        const double w = smoothStep((p - 0.2) / 0.35);
        pose.y = -24 * w;
        pose.stamp = w;
        pose.scale = 1 - 0.06 * w;
    } else if (p >= 0.55 && p < 0.7) {
        const double u = (p - 0.55) / 0.15;
        // Continues from the glide's -24 up to -204, with the scale held at the 0.94 the glide
        // ended on.
        pose.y = -24 - 180 * u * u;
        pose.stamp = 1;
        pose.opacity = 1 - u;
        pose.scale = 0.94;
    } else if (p >= 0.7 && p < 0.8) {
        pose.opacity = 0;
    } else if (p >= 0.8) {
        growBack(pose, p);
    }
    pose.button = buttonHeld(p);
    return pose;
}

DeckTutorialPose edits(std::optional<double> phase)
{
    DeckTutorialPose pose;
    if (!phase) {
        pose.chipOn = true;
        pose.stars = 4;
        pose.counter = 1;
        return pose;
    }
    const double p = *phase;
    if (p > 0.28 && p < 0.92) {
        pose.chipOn = true;
        // A star is added per 0.05 of the loop: at p = 0.35, floor(1.4) + 1 = 2. The minimum stops
        // the count at 4.
        pose.stars = std::min(int(std::floor((p - 0.28) / 0.05)) + 1, 4);
    }
    pose.counter = p > 0.5 && p < 0.92 ? 1 : 0;
    return pose;
}

DeckTutorialPose apply(std::optional<double> phase)
{
    DeckTutorialPose pose;
    pose.chipOn = true;
    pose.stars = 4;
    pose.counter = 1;
    // The still frame shows both as reached. In motion the backup follows the apply state, at 0.5
    // after 0.3, and both end at 0.92.
    pose.applyActive = !phase || (*phase > 0.3 && *phase < 0.92);
    pose.backup = !phase || (*phase > 0.5 && *phase < 0.92);
    return pose;
}

} // namespace

DeckTutorialPose DeckTutorialPose::make(DeckTutorialStep step, std::optional<double> phase)
{
    switch (step) {
    case DeckTutorialStep::keep:
        return horizontal(1, phase);
    case DeckTutorialStep::sortOut:
        return horizontal(-1, phase);
    case DeckTutorialStep::later:
        return upward(phase);
    case DeckTutorialStep::edits:
        return edits(phase);
    case DeckTutorialStep::apply:
        return apply(phase);
    }
    return {};
}

namespace DeckTutorialLoop {

double phase(double elapsedMs)
{
    // fmod would turn infinity into NaN and keep a negative sign, so such times count as the
    // loop's start. 3500 ms gives 700 / 2800 = 0.25.
    if (!std::isfinite(elapsedMs) || elapsedMs < 0)
        return 0;
    return std::fmod(elapsedMs, double(durationMs)) / durationMs;
}

} // namespace DeckTutorialLoop
