#pragma once

#include <QDateTime>
#include <QList>
#include <QPointF>

#include <array>

// The clocks and curves of the kit's decorative motion: pulse rings, the mesh
// backdrop's drifting points and the illustration's travelling light. All are
// functions of an absolute time, so every copy on screen moves in step.
namespace KitMotion {

inline constexpr double referenceDateOffset = 978307200; // 2001-01-01 00:00 UTC in Unix seconds

// Seconds since 2001-01-01 00:00 UTC.
[[nodiscard]] double referenceSeconds(const QDateTime &now);
[[nodiscard]] double referenceSeconds();

// Fractional part by truncation, keeping the sign of the argument.
[[nodiscard]] double fractionalPart(double x);

// Pulse rings: phase of ring i (0, 1, 2) at time t; a 2.4 s cycle, rings a third apart.
inline constexpr double pulsePeriod = 2.4;
inline constexpr double pulseReducedMotionTime = 0.35;
[[nodiscard]] double pulsePhase(double t, int ring);
[[nodiscard]] double pulseScale(double phase);   // share of the diameter, 0.45...1
[[nodiscard]] double pulseOpacity(double phase); // 0.45...0

// Mesh backdrop: the nine control points of the 3x3 mesh in the unit square,
// row by row from the top left; wave products rounded to single precision.
[[nodiscard]] std::array<std::array<float, 2>, 9> meshPoints(double time, double period);

// Library illustration: the travelling light's phase (1.8 s a pass) and opacity.
inline constexpr double lightPeriod = 1.8;
[[nodiscard]] double lightPhase(double t);
[[nodiscard]] double lightOpacity(double phase);

} // namespace KitMotion
