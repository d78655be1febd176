/*
 * Writes SVG path text for polygons with rounded corners. wedgePath chooses the measures for the
 * size and passes its points to roundedPolygonPath, which replaces each corner with a line to one
 * tangent point and an arc to the other.
 */
#include "BrandMarkGeometry.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace BrandMarkGeometry {

namespace {
QString number(double v)
{
    // QString::number uses the C locale, so the decimal separator is a point, as SVG needs.
    return QString::number(v, 'f', 3);
}

QPointF unit(QPointF v)
{
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}
} // namespace

// The start point itself is not rounded, so it should lie on a straight edge. The wedge starts
// halfway up its vertical edge, and the closing Z leads back there.
QString roundedPolygonPath(QPointF start, const QList<QPointF> &corners, double radius)
{
    QString path = QStringLiteral("M ") + number(start.x()) + QLatin1Char(' ') + number(start.y());
    for (qsizetype i = 0; i < corners.size(); ++i) {
        const QPointF previous = i == 0 ? start : corners[i - 1];
        const QPointF corner = corners[i];
        const QPointF next = i + 1 < corners.size() ? corners[i + 1] : start;
        const QPointF toPrevious = unit(previous - corner);
        const QPointF toNext = unit(next - corner);
        const double cosine = toPrevious.x() * toNext.x() + toPrevious.y() * toNext.y();
        // Rounding can push the cosine just past 1, where acos would return NaN.
        const double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
        // Distance from the corner to both tangent points: 30 for a right angle with radius 30,
        // about 52 for 60 degrees. The edges need room for it.
        const double along = radius / std::tan(angle / 2);
        const QPointF in = corner + toPrevious * along;
        const QPointF out = corner + toNext * along;
        // Turning clockwise on screen (y down) sweeps the arc clockwise too.
        const QPointF a = corner - previous, b = next - corner;
        const bool clockwise = a.x() * b.y() - a.y() * b.x() > 0;
        path += QStringLiteral(" L ") + number(in.x()) + QLatin1Char(' ') + number(in.y());
        path += QStringLiteral(" A ") + number(radius) + QLatin1Char(' ') + number(radius) + QStringLiteral(" 0 0 ")
                + (clockwise ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char(' ') + number(out.x())
                + QLatin1Char(' ') + number(out.y());
    }
    return path + QStringLiteral(" Z");
}

QString wedgePath(bool small)
{
    const Wedge w = wedge(small);
    return roundedPolygonPath({w.edgeX, 512},
                              {{w.edgeX, 512 + w.halfHeight}, {w.tipX, 512}, {w.edgeX, 512 - w.halfHeight}}, 30);
}

} // namespace BrandMarkGeometry
