#pragma once
// The squarified treemap layout: a folder's rows as non-overlapping pixel rectangles whose areas are
// proportional to their sizes, biggest first, the tail folded into one "smaller items" cell.
// Pure and bounded (at most 49 cells); the window keeps its cells until their inputs change
// (ui/treemap_cells.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"

namespace vesk {

// Rows that get a cell of their own; the rest share the aggregate cell.
inline constexpr std::size_t MAX_TREEMAP_CELLS = 48;
inline constexpr char SMALLER_ITEMS_NAME[] = "smaller items";

struct TreemapRow {
    std::string_view name;
    std::uint64_t size;
};

struct TreemapCell {
    std::optional<std::size_t> row;  // the list row shown; absent for the aggregate
    std::string name;
    Rect rect;
    std::uint64_t size;   // the row's size, or the sum of the aggregated rows
    std::uint64_t count;  // 1, or the number of aggregated rows
    std::uint64_t order;  // position in size order: 0..47 for rows, 48 for the aggregate
};

// Reads row i of `count` rows; lets callers lay out their own row type without copying it.
using TreemapRowSource = std::function<TreemapRow(std::size_t)>;

// The cells in layout order (size order, the aggregate last), each inside `area` with a positive
// width and height; empty when there is nothing to show or `area` is under 3 × 3 pixels.
std::vector<TreemapCell> layout_treemap(std::size_t count, const TreemapRowSource& row_at, Rect area);
std::vector<TreemapCell> layout_treemap(std::span<const TreemapRow> rows, Rect area);

// The row whose cell contains (x, y); nothing for the aggregate, a gap or a point outside `area`.
std::optional<std::size_t> treemap_hit_test(std::size_t count, const TreemapRowSource& row_at, Rect area,
                                            std::int64_t x, std::int64_t y);
std::optional<std::size_t> treemap_hit_test(std::span<const TreemapRow> rows, Rect area, std::int64_t x,
                                            std::int64_t y);

// The squarify loop over precomputed weights, exposed for its own tests: the real-valued rectangle
// (x, y, w, h) of every weight, all zero for weights that were not placed.
struct PlacedRect {
    double x = 0, y = 0, w = 0, h = 0;
};
std::vector<PlacedRect> squarify(std::span<const double> weights, double x0, double y0, double width,
                                 double height);

// The worst aspect ratio of a candidate row (never below 1).
double worst_aspect(std::span<const double> areas, double sum, double side);

}  // namespace vesk
