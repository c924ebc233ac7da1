/*
 * Splits an area into rectangles proportional to weights and turns them into treemap cells on
 * whole pixels. Rows are first reduced to leaders plus an aggregate, their sizes become weights in
 * that same order, squarify_edges places them as real-valued edges, and layout_treemap rounds and
 * clamps those edges. Weights, edges and cells are paired by index until the last step, which
 * drops cells too thin to cover a pixel. Hit testing runs the same layout again, so its answer
 * depends only on the rows and the area it is given.
 */
#include "core/squarify.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/saturating.h"

namespace vesk {
namespace {

// Rejects NaN and infinity as well as zero and negatives, so a sum that overflowed stops the
// layout instead of spreading through it.
bool positive(double v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

// With areas 6 and 6 on a side of 4, the thickness t is 12 / 4 = 3, each length is 6 / 3 = 2, and
// the result is 3 / 2 = 1.5.
double worst_aspect(std::span<const double> areas, double sum, double side) {
    const double t = sum / side;
    double r = 1.0;
    for (double a : areas) {
        if (!positive(a)) continue;
        const double len = a / t;
        if (!positive(len)) continue;
        r = std::max(r, len < t ? t / len : len / t);
    }
    return r;
}

namespace {

// A placed rectangle by its edges. Neighbours hold the very same double for the edge they share, so
// rounding each edge once gives them the same pixel edge: touching, never overlapping.
struct PlacedEdges {
    double left = 0, top = 0, right = 0, bottom = 0;
};

std::vector<PlacedEdges> squarify_edges(std::span<const double> weights, double x0, double y0, double width,
                                        double height) {
    // Results are indexed like the input; a weight that is skipped or never reached keeps its
    // all-zero edges.
    std::vector<PlacedEdges> out(weights.size());
    double total = 0;
    for (double w : weights)
        if (positive(w)) total += w;
    if (height == 0 || !positive(total) || !positive(width * height)) return out;
    // Scaling makes the areas add up to the whole rectangle, so the rows together fill it.
    const double scale = width * height / total;
    if (!positive(scale)) return out;

    std::vector<std::size_t> seq;  // indices of the placed weights
    std::vector<double> areas;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (!positive(weights[i])) continue;
        const double area = weights[i] * scale;
        // A tiny weight can underflow to zero once scaled, so the area is tested again.
        if (!positive(area)) continue;
        seq.push_back(i);
        areas.push_back(area);
    }

    // W and H are what is still free, with its top left corner at (x0, y0); every finished row
    // cuts a strip off it.
    double W = width, H = height;
    std::size_t pos = 0;
    while (pos < seq.size()) {
        const double side = W < H ? W : H;
        // Rounding can leave a sliver, or slightly less than nothing, so the loop stops before
        // dividing by such a side.
        if (side <= 0.0001) break;
        double sum = areas[pos];
        double worst = worst_aspect(std::span(areas).subspan(pos, 1), sum, side);
        std::size_t end = pos + 1;
        while (end < seq.size()) {
            const double sum2 = sum + areas[end];
            const double worst2 = worst_aspect(std::span(areas).subspan(pos, end - pos + 1), sum2, side);
            // The row grows while its worst cell gets no worse; a tie still grows it. For weights
            // 6, 6, 4, 3, 2, 2, 1 in 6 × 4, the worst ratio goes 2.67, 1.5, then 4, so the first
            // row takes the two sixes and the 4 opens the next.
            if (worst2 > worst) break;
            sum = sum2, worst = worst2;
            ++end;
        }
        const double t = sum / side;
        if (!positive(t)) break;
        // The row is a strip of thickness t along the shorter side; its far edge is where the next row
        // starts, and inside it one running boundary ends each cell and starts the next.
        const bool column = W >= H;
        const double strip_end = column ? x0 + t : y0 + t;
        double boundary = column ? y0 : x0;
        for (std::size_t k = pos; k < end; ++k) {
            const double next = boundary + areas[k] / t;
            // The index goes through seq because skipped weights leave holes between the input and
            // the areas.
            out[seq[k]] = column ? PlacedEdges{x0, boundary, strip_end, next}
                                 : PlacedEdges{boundary, y0, next, strip_end};
            boundary = next;
        }
        if (column) {
            x0 = strip_end, W -= t;
        } else {
            y0 = strip_end, H -= t;
        }
        pos = end;
    }
    return out;
}

}  // namespace

std::vector<PlacedRect> squarify(std::span<const double> weights, double x0, double y0, double width,
                                 double height) {
    std::vector<PlacedRect> out;
    out.reserve(weights.size());
    for (const PlacedEdges& e : squarify_edges(weights, x0, y0, width, height))
        out.push_back({e.left, e.top, e.right - e.left, e.bottom - e.top});
    return out;
}

std::vector<TreemapCell> layout_treemap(std::size_t count, const TreemapRowSource& row_at, Rect area) {
    if (count == 0 || area.width() < 3 || area.height() < 3) return {};
    // The selection may ask for one row's size more than once, so row_at must give the same answer
    // for the same index throughout the call.
    return layout_treemap(select_treemap_leaders(
                              count, [&](std::size_t i) { return row_at(i).size; },
                              [&](std::size_t i) { return row_at(i).name; }),
                          area);
}

std::vector<TreemapCell> layout_treemap(const TreemapLeaders& leaders, Rect area) {
    const std::int64_t width = std::max<std::int64_t>(area.width(), 0);
    const std::int64_t height = std::max<std::int64_t>(area.height(), 0);
    if (leaders.leading.empty() || width < 3 || height < 3) return {};

    std::vector<TreemapCell> cells;
    std::vector<double> weights;
    cells.reserve(leaders.leading.size() + 1);
    for (std::size_t k = 0; k < leaders.leading.size(); ++k) {
        const TreemapLeaders::Leader& it = leaders.leading[k];
        // The name is copied, so a cell outlives the row its view came from.
        cells.push_back({it.row, std::string(it.item.name), {}, it.item.size, 1, k});
        weights.push_back(static_cast<double>(it.item.size));
    }
    if (leaders.rest_count > 0) {
        cells.push_back(
            {std::nullopt, SMALLER_ITEMS_NAME, {}, leaders.rest_size, leaders.rest_count, MAX_TREEMAP_CELLS});
        weights.push_back(static_cast<double>(leaders.rest_size));
    }

    const std::vector<PlacedEdges> placed =
        squarify_edges(weights, area.left, area.top, static_cast<double>(width), static_cast<double>(height));
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const PlacedEdges& p = placed[k];
        // Besides non-finite edges, this passes over the all-zero edges of weights that were not
        // placed.
        if (!std::isfinite(p.left) || !std::isfinite(p.top) || !std::isfinite(p.right) ||
            !std::isfinite(p.bottom) || !(p.left < p.right) || !(p.top < p.bottom))
            continue;
        Rect r;
        r.left = std::max(round_saturated(p.left), area.left);
        r.top = std::max(round_saturated(p.top), area.top);
        r.right = std::min(round_saturated(p.right), area.right);
        r.bottom = std::min(round_saturated(p.bottom), area.bottom);
        // Clamping can push the right edge below the left one; raising it makes such a cell empty
        // rather than inverted.
        r.right = std::max(r.right, r.left);
        r.bottom = std::max(r.bottom, r.top);
        cells[k].rect = r;
    }
    // Erasing waits until all rectangles are set, since removing a cell earlier would shift the
    // rest against their entries in placed.
    std::erase_if(cells, [](const TreemapCell& c) { return c.rect.empty(); });
    return cells;
}

std::vector<TreemapCell> layout_treemap(std::span<const TreemapRow> rows, Rect area) {
    return layout_treemap(
        rows.size(), [rows](std::size_t i) { return rows[i]; }, area);
}

std::optional<std::size_t> treemap_hit_test(std::size_t count, const TreemapRowSource& row_at, Rect area,
                                            std::int64_t x, std::int64_t y) {
    // A point outside is answered without paying for a layout.
    if (!area.contains(x, y)) return std::nullopt;
    for (const TreemapCell& c : layout_treemap(count, row_at, area))
        if (c.rect.contains(x, y)) return c.row;
    return std::nullopt;
}

std::optional<std::size_t> treemap_hit_test(std::span<const TreemapRow> rows, Rect area, std::int64_t x,
                                            std::int64_t y) {
    return treemap_hit_test(
        rows.size(), [rows](std::size_t i) { return rows[i]; }, area, x, y);
}

}  // namespace vesk
