#pragma once

// The pairing illustration's travelling dot: one pass every 2.4 s from the
// device's end of the link to the computer's, fading in and out at the ends.
namespace PairingDot {

inline constexpr double period = 2.4;
inline constexpr double diameter = 6;

// p at `t` seconds since 2001-01-01 UTC: from 1 down to 0 in each pass; 0.5 with reduced motion.
[[nodiscard]] double progress(double t, bool reduceMotion);
// 6 × min(p, 1 − p), at most 1; 1 with reduced motion.
[[nodiscard]] double opacity(double p, bool reduceMotion);
// How far right of the link's start the dot sits.
[[nodiscard]] double offset(double linkWidth, double p);

} // namespace PairingDot
