/*
 * Turns an available width and a category count into a column count, rows padded with fillers, and
 * a cell width.
 */
#include "TagManagerGrid.h"

#include <algorithm>
#include <cmath>

namespace TagManagerGrid {

int columns(double width, int categoryCount)
{
    // n cells have n - 1 gaps, so one gap is added to the width: 778 gives 792 / 264 = 3.
    const double fit = std::trunc((width + spacing) / (minimumCellWidth + spacing));
    // Negated so that NaN also ends in one column.
    if (!(fit >= 1))
        return 1;
    return int(std::min<double>(fit, std::max(categoryCount, 1)));
}

QList<Row> rows(int categoryCount, int columns)
{
    QList<Row> out;
    columns = std::max(columns, 1);
    for (int start = 0; start < categoryCount; start += columns) {
        const int end = std::min(start + columns, categoryCount);
        out.append({start, end - start, std::max(0, start + columns - categoryCount)});
    }
    return out;
}

double cellWidth(double width, int columns)
{
    columns = std::max(columns, 1);
    return std::max(0.0, (width - spacing * (columns - 1)) / columns);
}

} // namespace TagManagerGrid
