#pragma once

#include <QList>

// The tag manager's card grid: columns of at least 250 plus a gap of 14, as
// many as fit, never more than there are categories.
namespace TagManagerGrid {

inline constexpr double minimumCellWidth = 250;
inline constexpr double spacing = 14;

struct Row {
    int start = 0;   // index of the row's first category
    int count = 0;   // categories in the row
    int fillers = 0; // empty cells that keep a short last row's cards as wide as the others
    bool operator==(const Row &) const = default;
};

[[nodiscard]] int columns(double width, int categoryCount);
[[nodiscard]] QList<Row> rows(int categoryCount, int columns);
// The width of one cell when `columns` share `width`.
[[nodiscard]] double cellWidth(double width, int columns);

} // namespace TagManagerGrid
