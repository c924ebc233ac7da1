// The squarified treemap: every cell inside the area and non-empty, no two cells overlapping, the
// cells in size order (size descending, the name order, row), the aggregate holding exactly the rows
// past the first 48, and the hit tests (the core's and the window's) naming the cell under a point.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "core/scan_tree.h"
#include "core/squarify.h"
#include "core/unicode.h"
#include "fuzz_check.h"
#include "ui/app_state.h"
#include "ui/hit_test.h"
#include "ui/layout.h"
#include "ui/treemap_pick.h"

namespace {

using vesk::Rect;
using vesk::TreemapCell;
using vesk::TreemapRow;
using vesk::fuzz::FuzzInput;

// Lets the CHECK messages below stream a rectangle directly.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// Rectangles are half-open, so cells that only share an edge do not overlap: with a spanning 0 to
// 10 and b spanning 10 to 20, b.left < a.right is 10 < 10, which is false.
bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Works out the expected ranking from the rows alone, then holds each cell against it. The link
// between the two is c.order, the rank of a row among the non-empty ones, which indexes the local
// `order`.
void check_cells(const std::vector<TreemapRow>& rows, Rect area, const std::vector<TreemapCell>& cells) {
    std::vector<std::size_t> order;
    // Rows of size zero get no rank, so every count taken from `order` below is a count of
    // non-empty rows.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].size != 0) order.push_back(i);
    // The indices start out ascending and the sort is stable, so rows equal in both size and name
    // keep their row order, which is the last tie-break.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rows[a].size != rows[b].size) return rows[a].size > rows[b].size;
        // The name order as defined: the lower-case forms' bytes, then the names' own.
        const std::string ka = vesk::to_lower_full(rows[a].name), kb = vesk::to_lower_full(rows[b].name);
        if (ka != kb) return ka < kb;
        return rows[a].name < rows[b].name;
    });
    const std::size_t own = std::min(order.size(), vesk::MAX_TREEMAP_CELLS);
    // Summed in 128 bits because two rows near the 64-bit maximum already overflow 64 bits. The
    // expected aggregate size then stops at that maximum instead of wrapping round.
    unsigned __int128 rest = 0;
    for (std::size_t k = own; k < order.size(); ++k) rest += rows[order[k]].size;
    const std::uint64_t rest_size = rest > std::numeric_limits<std::uint64_t>::max()
                                        ? std::numeric_limits<std::uint64_t>::max()
                                        : static_cast<std::uint64_t>(rest);

    if (area.width() < 3 || area.height() < 3 || order.empty())
        CHECK(cells.empty(), "area " << area << " with " << order.size() << " non-empty rows gave "
                                     << cells.size() << " cells");
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const TreemapCell& c = cells[i];
        CHECK(!c.rect.empty() && area.left <= c.rect.left && c.rect.right <= area.right &&
                  area.top <= c.rect.top && c.rect.bottom <= area.bottom,
              "cell " << i << " " << c.rect << " is empty or outside the area " << area);
        // Comparing with the earlier cells alone still covers every pair once.
        for (std::size_t j = 0; j < i; ++j)
            CHECK(!overlap(cells[j].rect, c.rect),
                  "cells " << j << " " << cells[j].rect << " and " << i << " " << c.rect << " overlap");
        // Strictly increasing, but gaps are allowed: a row too small for a cell leaves its rank
        // unused. The strictness also rules out two cells for the same row.
        if (i > 0) CHECK(cells[i - 1].order < c.order, "cell " << i << " is out of layout order");
        if (c.order < vesk::MAX_TREEMAP_CELLS) {
            CHECK(c.order < own, "cell " << i << " has order " << c.order << " of " << own);
            const std::size_t row = order[c.order];
            // The 999 only fills the message when the cell has no row; the comparison itself uses
            // the optional, so a missing row fails here.
            CHECK(c.row == row && c.size == rows[row].size && c.count == 1 && c.name == rows[row].name,
                  "cell " << i << " (order " << c.order << ") shows row " << c.row.value_or(999)
                          << " of size " << c.size << ", expected row " << row << " of size "
                          << rows[row].size);
        } else {
            // Being required to come last, the aggregate can occur at most once.
            CHECK(c.order == vesk::MAX_TREEMAP_CELLS && i + 1 == cells.size() && !c.row &&
                      c.name == vesk::SMALLER_ITEMS_NAME,
                  "cell " << i << " is a misplaced aggregate (order " << c.order << ")");
            // With 50 non-empty rows and 48 cells of their own, the aggregate must count 2 rows
            // and hold the sizes at ranks 48 and 49.
            CHECK(order.size() > own && c.size == rest_size && c.count == order.size() - own,
                  "the aggregate holds " << c.count << " rows of " << c.size << " bytes, expected "
                                         << order.size() - own << " rows of " << rest_size);
        }
    }
    // With a few cells in a roomy area none is lost to rounding: every own row has its cell.
    if (!order.empty() && order.size() <= 4 && area.width() >= 400 && area.height() >= 400 &&
        rows[order.back()].size >= rows[order.front()].size / 16)
        CHECK(cells.size() == order.size(),
              order.size() << " comparable rows in " << area << " gave only " << cells.size() << " cells");
}

// The row the cells put at (x, y), as the hit test should answer.
std::optional<std::size_t> cell_at(const std::vector<TreemapCell>& cells, std::int64_t x, std::int64_t y) {
    // Cells do not overlap, so the first match is the only one. The aggregate has no row, so a
    // point on it gives the same empty answer as a point outside all cells.
    for (const TreemapCell& c : cells)
        if (c.rect.contains(x, y)) return c.row;
    return std::nullopt;
}

// Tests the floating-point layout on its own, before any rounding to whole pixels. The weights are
// passed unsorted and may include zeros.
void check_squarify(FuzzInput& in) {
    std::vector<double> weights;
    // Up to 19 weights, about one in sixteen of them zero and the others from 1 to 100000.
    for (std::size_t n = in.below(20); n > 0; --n)
        weights.push_back(in.u8() < 16 ? 0.0 : in.u32() % 100000 + 1);
    // The + 1 keeps both sides at least 1, so the area is never degenerate.
    const double x0 = in.u16(), y0 = in.u16(), w = in.u16() % 3000 + 1, h = in.u16() % 3000 + 1;
    const auto placed = vesk::squarify(weights, x0, y0, w, h);
    CHECK(placed.size() == weights.size(),
          "squarify gave " << placed.size() << " rectangles for " << weights.size());
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    // The slack for positions grows with the sides: 0.002 for an area of 1000 x 1000.
    const double eps = 1e-6 * (w + h);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& p = placed[i];
        // This also guards the division below: when all weights are zero, total is 0 and the
        // expected area would be NaN, which fails any comparison.
        if (p.w == 0 && p.h == 0) continue;  // not placed
        CHECK(p.x >= x0 - eps && p.y >= y0 - eps && p.x + p.w <= x0 + w + eps && p.y + p.h <= y0 + h + eps,
              "squarify: rectangle " << i << " leaves the area");
        // Each rectangle's share of the area must match its weight's share of the total: weight 3
        // of 4 in 100 x 80 should cover 6000, give or take 0.008.
        CHECK(std::fabs(p.w * p.h - weights[i] / total * w * h) <= 1e-6 * w * h,
              "squarify: rectangle " << i << " has area " << p.w * p.h << " for weight " << weights[i]
                                     << " of " << total << " in " << w << " x " << h);
        for (std::size_t j = 0; j < i; ++j) {
            const auto& q = placed[j];
            if (q.w == 0 && q.h == 0) continue;
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // The slack lets neighbours share an edge despite rounding.
            const bool apart = p.x + p.w <= q.x + eps || q.x + q.w <= p.x + eps || p.y + p.h <= q.y + eps ||
                               q.y + q.h <= p.y + eps;
            CHECK(apart, "squarify: rectangles " << j << " and " << i << " overlap");
        }
    }
}

}  // namespace

// The first byte sends one value in eight to the raw layout check. Otherwise one set of rows goes
// through the pixel layout, the core's hit test and the window's hit test in turn.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    if (in.u8() < 32) {
        check_squarify(in);
        return 0;
    }
    // Rows: few distinct sizes and names, so that ties are common; sometimes past 48 rows.
    static constexpr std::string_view names[] = {"a", "b", "B", "", "\u00E9", "zz"};
    // Filled completely before the first row is built from it, so the strings do not move while
    // rows may refer to them. The list rows further down reuse the same names.
    std::vector<std::string> name_store;
    const std::size_t count = in.u8() < 200 ? in.below(12) : in.below(120);
    const unsigned size_kind = in.u8() % 4;
    for (std::size_t i = 0; i < count; ++i) name_store.emplace_back(names[in.below(std::size(names))]);
    std::vector<TreemapRow> rows;
    for (std::size_t i = 0; i < count; ++i) {
        // Sizes from 0 to 3 give many ties and empty rows; the last kind stays within 255 of the
        // 64-bit maximum, so that the aggregate's sum overflows.
        const std::uint64_t s = size_kind == 0   ? in.u8() % 4
                                : size_kind == 1 ? in.u32()
                                : size_kind == 2 ? in.sized_u64()
                                                 : std::numeric_limits<std::uint64_t>::max() - in.u8();
        rows.push_back({name_store[i], s});
    }
    Rect area;
    if (in.boolean()) {
        area = {in.u16() % 2000 - 1000, in.u16() % 2000 - 1000, 0, 0};
        // The extent runs from -2 to 2397, so inverted, empty and too narrow areas all occur.
        area.right = area.left + in.u16() % 2400 - 2;
        area.bottom = area.top + in.u16() % 2400 - 2;
    } else {
        // Any 32-bit edges, possibly inverted or further apart than a 32-bit width can express.
        // Braces evaluate left to right, so the same input always gives the same area.
        area = {static_cast<std::int32_t>(in.u32()), static_cast<std::int32_t>(in.u32()),
                static_cast<std::int32_t>(in.u32()), static_cast<std::int32_t>(in.u32())};
    }
    const auto cells = vesk::layout_treemap(rows, area);
    check_cells(rows, area, cells);

    // The core's hit test at each cell's centre and corners and at points from the input.
    std::vector<std::pair<std::int64_t, std::int64_t>> points;
    for (const TreemapCell& c : cells) {
        // Widened to 64 bits first, since the sum of two 32-bit edges can overflow.
        points.emplace_back((std::int64_t{c.rect.left} + c.rect.right) / 2,
                            (std::int64_t{c.rect.top} + c.rect.bottom) / 2);
        points.emplace_back(c.rect.left, c.rect.top);
        // The right and bottom edges lie outside the cell, so its last point is one less: 9 for a
        // cell from 0 to 10.
        points.emplace_back(std::int64_t{c.rect.right} - 1, std::int64_t{c.rect.bottom} - 1);
    }
    for (int k = 0; k < 8; ++k)
        points.emplace_back(std::int64_t{area.left} + static_cast<std::int16_t>(in.u16()),
                            std::int64_t{area.top} + static_cast<std::int16_t>(in.u16()));
    for (const auto& [x, y] : points) {
        // The hit test gets only the rows and the area, never the cells, so it agrees with them
        // everywhere only if it follows the same layout.
        const auto got = vesk::treemap_hit_test(rows, area, x, y);
        const auto want = cell_at(cells, x, y);
        CHECK(got == want, "treemap_hit_test at (" << x << "," << y << ") in " << area << " gave row "
                                                   << (got ? std::to_string(*got) : "none")
                                                   << ", the cells say "
                                                   << (want ? std::to_string(*want) : "none"));
    }

    // The window's hit test over the same rows as a folder list: a click on a cell names its row.
    vesk::ui::AppState state = vesk::ui::make_app_state(48 + in.u8() * 2, false, std::nullopt);
    // The results state is put together by hand, without a scan: a tree of a single node and the
    // list rows added below.
    state.mode = vesk::ui::ViewMode::Results;
    vesk::ScanTree tree;
    tree.nodes.resize(1);
    state.tree = tree;
    // List rows keep the positions of the treemap rows, so a cell's row number is also the index
    // expected in the hit target.
    for (std::size_t i = 0; i < count; ++i) {
        vesk::ui::ListRow r;
        r.name = name_store[i];
        r.size = rows[i].size;
        state.list_rows.push_back(r);
    }
    state.client_width = 200 + in.u16() % 3000;
    state.client_height = 200 + in.u16() % 2000;
    const vesk::ui::Layout layout = vesk::ui::compute_layout(state, state.client_width, state.client_height);
    // Laid out afresh, because the window's treemap area has nothing to do with the area drawn
    // from the input above.
    const auto window_cells = vesk::layout_treemap(rows, layout.treemap_area);
    for (const TreemapCell& c : window_cells) {
        const std::int64_t x = (std::int64_t{c.rect.left} + c.rect.right) / 2;
        const std::int64_t y = (std::int64_t{c.rect.top} + c.rect.bottom) / 2;
        const vesk::ui::HitTarget got = vesk::ui::hit_test(state, layout, x, y);
        // "smaller items" stands for its largest row, which a click on it selects.
        const std::optional<std::uint64_t> smaller =
            vesk::ui::first_smaller_row(state.list_rows, window_cells);
        const vesk::ui::HitTarget want = c.row     ? vesk::ui::HitTarget::treemap_cell(*c.row)
                                         : smaller ? vesk::ui::HitTarget::smaller_items(*smaller)
                                                   : vesk::ui::HitTarget::nothing();
        CHECK(got == want, "hit_test at the centre of the cell of row "
                               << c.row.value_or(999) << " " << c.rect << " gave kind " << int(got.kind)
                               << " index " << got.index);
    }
    return 0;
}
