#pragma once
// The squarified treemap layout: a folder's rows as non-overlapping pixel rectangles whose areas are
// proportional to their sizes, biggest first, the tail folded into one "smaller items" cell.
// Pure and bounded (at most 49 cells); the window keeps its cells until their inputs change
// (ui/treemap_cells.h).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"
#include "core/name_order.h"
#include "core/saturating.h"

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

// The rows that get a cell of their own, in cell order, and what the aggregate cell stands for.
struct TreemapLeaders {
    struct Leader {
        std::size_t row;
        TreemapRow item;
    };
    std::vector<Leader> leading;  // at most MAX_TREEMAP_CELLS
    std::uint64_t rest_size = 0;  // the other non-empty rows' sizes, summed saturating
    std::uint64_t rest_count = 0;
};

// The leading cells' rows of `count` rows, found by one pass that keeps the best MAX_TREEMAP_CELLS so
// far instead of sorting them all: the order of a stable sort by size descending, then the name order
// (core/name_order.h), as the folder list's. `size_at(i)` is row i's size; `name_at(i)` its name, read
// only for a row that ties on size with one kept.
template <class SizeAt, class NameAt>
TreemapLeaders select_treemap_leaders(std::size_t count, const SizeAt& size_at, const NameAt& name_at);

// The cells of the leading rows and the aggregate (as layout_treemap below).
std::vector<TreemapCell> layout_treemap(const TreemapLeaders& leaders, Rect area);

// The cells in layout order (size order, the aggregate last), each inside `area` with a positive
// width and height; empty when there is nothing to show or `area` is under 3 × 3 pixels.
std::vector<TreemapCell> layout_treemap(std::size_t count, const TreemapRowSource& row_at, Rect area);
std::vector<TreemapCell> layout_treemap(std::span<const TreemapRow> rows, Rect area);

// The row whose cell contains (x, y); nothing for the aggregate, a gap or a point outside `area`.
std::optional<std::size_t> treemap_hit_test(std::size_t count, const TreemapRowSource& row_at, Rect area,
                                            std::int64_t x, std::int64_t y);
std::optional<std::size_t> treemap_hit_test(std::span<const TreemapRow> rows, Rect area, std::int64_t x,
                                            std::int64_t y);

template <class SizeAt, class NameAt>
TreemapLeaders select_treemap_leaders(std::size_t count, const SizeAt& size_at, const NameAt& name_at) {
    using Leader = TreemapLeaders::Leader;
    // Whether a comes before b: a total order, so keeping the best rows of each prefix ends with the
    // same rows a full sort would lead with.
    const auto before = [](const Leader& a, const Leader& b) {
        if (a.item.size != b.item.size) return a.item.size > b.item.size;
        if (const int c = compare_names(a.item.name, b.item.name); c != 0) return c < 0;
        return a.row < b.row;
    };
    TreemapLeaders out;
    std::vector<Leader>& kept = out.leading;  // a heap whose front is the last of the kept rows
    kept.reserve(MAX_TREEMAP_CELLS);
    const auto fold = [&out](std::uint64_t size) {
        out.rest_size = sat_add(out.rest_size, size);
        ++out.rest_count;
    };
    // A row smaller than the MAX_TREEMAP_CELLS-th largest size never leads. Finding that size first
    // keeps the pass below from taking every row in turn when the rows come smallest first.
    std::uint64_t least = 1;
    if (count > 16 * MAX_TREEMAP_CELLS) {
        std::vector<std::uint64_t> sizes;
        sizes.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            if (const std::uint64_t size = size_at(i); size != 0) sizes.push_back(size);
        if (sizes.size() > MAX_TREEMAP_CELLS) {
            const auto nth = sizes.begin() + (MAX_TREEMAP_CELLS - 1);
            std::nth_element(sizes.begin(), nth, sizes.end(), std::greater<>());
            least = *nth;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t size = size_at(i);
        if (size == 0) continue;
        if (size < least) {
            fold(size);
            continue;
        }
        if (kept.size() < MAX_TREEMAP_CELLS) {
            kept.push_back({i, {name_at(i), size}});
            std::push_heap(kept.begin(), kept.end(), before);
            continue;
        }
        // Nearly every row is decided here, by its size alone.
        if (size < kept.front().item.size) {
            fold(size);
            continue;
        }
        const Leader candidate{i, {name_at(i), size}};
        if (!before(candidate, kept.front())) {
            fold(size);
            continue;
        }
        std::pop_heap(kept.begin(), kept.end(), before);
        fold(kept.back().item.size);
        kept.back() = candidate;
        std::push_heap(kept.begin(), kept.end(), before);
    }
    std::sort_heap(kept.begin(), kept.end(), before);
    return out;
}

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
