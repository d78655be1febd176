#pragma once

#include <QPointF>
#include <QString>

// The product mark's geometry on its 1024-unit grid (y down). The views scale
// it by side / 1024; below 40 px the mark is "small": no centre dot and a
// larger wedge that still reads at that size.
namespace BrandMarkGeometry {

inline constexpr double grid = 1024;
inline constexpr double smallBelow = 40;

[[nodiscard]] constexpr bool isSmall(double size)
{
    return size < smallBelow;
}

struct Wedge {
    double edgeX;      // E: x of the vertical edge
    double tipX;       // T: x of the tip
    double halfHeight; // H
};
[[nodiscard]] constexpr Wedge wedge(bool small)
{
    return small ? Wedge{841.32, 615, 123} : Wedge{821.64, 644.52, 98.4};
}

// The wedge as an SVG path in grid units: a triangle from (E, 512) through
// (E, 512 + H), (T, 512), (E, 512 - H), every corner rounded by a tangent arc of 30.
[[nodiscard]] QString wedgePath(bool small);

// A polygon path whose corners are rounded by tangent arcs, starting at `start`.
[[nodiscard]] QString roundedPolygonPath(QPointF start, const QList<QPointF> &corners, double radius);

// The mark's measures for a side S.
[[nodiscard]] inline double cornerRadius(double size)
{
    return 0.2237 * size;
}
[[nodiscard]] inline double borderWidth(double size)
{
    return size / 256 < 0.5 ? 0.5 : size / 256;
}
[[nodiscard]] inline double shadowRadius(double size)
{
    return 0.12 * size;
}
[[nodiscard]] inline double shadowOffset(double size)
{
    return 0.06 * size;
}

} // namespace BrandMarkGeometry
