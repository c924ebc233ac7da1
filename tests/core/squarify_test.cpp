/*
 * Feeds name and size rows to the treemap code and compares the cells, leaders and hits that come
 * back with hand-worked rectangles or with a plain reference computed in the test. Most layout
 * tests build their rows with rows_of and pass the result to expect_valid_cells, which holds for
 * any input, so random and extreme mixes need no expected layout. The leader tests skip geometry
 * and compare the selection with a stable sort. The last tests go below the layout, to the
 * placement of bare weights and the aspect formula. Random input starts from fixed seeds, so a
 * failing round can be repeated.
 */
#include "core/squarify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/saturating.h"
#include "support/name_cases.h"

namespace vesk {
namespace {

using testing::lower_table_names;
using testing::name_order_by_definition;

// Row i is named "row" plus 1000 + i, so index 1 gives "row1001". The four digits make name order
// equal index order up to index 8999, so rows of equal size keep their input order. The caller
// owns the names and must keep them while it uses the rows; the next call with the same vector
// clears them.
std::vector<TreemapRow> rows_of(const std::vector<std::uint64_t>& sizes, std::vector<std::string>& names) {
    names.clear();
    // All names are in place before the first row is built, so growth of the vector cannot move a
    // string that a row already refers to.
    for (std::size_t i = 0; i < sizes.size(); ++i) names.push_back("row" + std::to_string(1000 + i));
    std::vector<TreemapRow> rows;
    for (std::size_t i = 0; i < sizes.size(); ++i) rows.push_back({names[i], sizes[i]});
    return rows;
}

// Holds for any layout, an empty one included. It does not ask that the cells fill the area, since
// rows too small for a pixel may leave no cell. The one cell allowed beyond the limit is the
// aggregate.
void expect_valid_cells(const std::vector<TreemapCell>& cells, Rect area) {
    EXPECT_LE(cells.size(), MAX_TREEMAP_CELLS + 1);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Rect& r = cells[i].rect;
        EXPECT_GT(r.width(), 0);
        EXPECT_GT(r.height(), 0);
        EXPECT_GE(r.left, area.left);
        EXPECT_GE(r.top, area.top);
        EXPECT_LE(r.right, area.right);
        EXPECT_LE(r.bottom, area.bottom);
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            const Rect& s = cells[j].rect;
            // Two rectangles are apart when one ends where the other begins, or before, on either
            // axis. Equality is allowed because right and bottom are exclusive: 0..50 and 50..100
            // share an edge but no pixel.
            const bool apart =
                r.right <= s.left || s.right <= r.left || r.bottom <= s.top || s.bottom <= r.top;
            EXPECT_TRUE(apart) << "cells " << i << " and " << j << " overlap";
        }
    }
}

TEST(LayoutTreemap, NothingToLayOut) {
    std::vector<std::string> names;
    const Rect area{0, 0, 100, 100};
    EXPECT_TRUE(layout_treemap(std::span<const TreemapRow>{}, area).empty());
    EXPECT_TRUE(layout_treemap(rows_of({0, 0}, names), area).empty());
    // A side of 2 is too short for a layout in either direction, while the 3 by 3 area at the end
    // still gets its cell.
    EXPECT_TRUE(layout_treemap(rows_of({5}, names), Rect{0, 0, 2, 100}).empty());
    EXPECT_TRUE(layout_treemap(rows_of({5}, names), Rect{0, 0, 100, 2}).empty());
    EXPECT_TRUE(layout_treemap(rows_of({5}, names), Rect{50, 50, 10, 10}).empty());  // inverted
    EXPECT_EQ(layout_treemap(rows_of({5}, names), Rect{0, 0, 3, 3}).size(), 1u);
}

TEST(LayoutTreemap, OneRowCoversTheArea) {
    std::vector<std::string> names;
    const Rect area{10, 20, 310, 220};
    // Zero-size rows take no cell but still count in the input index: the only cell has row 1 and
    // order 0.
    const auto cells = layout_treemap(rows_of({0, 42, 0}, names), area);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].rect, area);
    EXPECT_EQ(cells[0].row, std::optional<std::size_t>{1});
    EXPECT_EQ(cells[0].order, 0u);
    EXPECT_EQ(cells[0].count, 1u);
    EXPECT_EQ(cells[0].size, 42u);
    EXPECT_EQ(cells[0].name, "row1001");
}

// As the folder list orders them: by the lower-case form, then the bytes.
TEST(LayoutTreemap, EqualSizesFollowTheNameOrder) {
    // The accented name lowers to bytes starting with 0xC3, above 'z' (0x7A), so it comes after
    // "zeta".
    const TreemapRow rows[] = {{"b", 10}, {"B", 10}, {"a", 10}, {"\xc3\x89t\xc3\xa9", 10}, {"zeta", 10}};
    const auto cells = layout_treemap(rows, Rect{0, 0, 300, 100});
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0].name, "a");  // in bytes 'B' < 'a'
    EXPECT_EQ(cells[1].name, "B");  // equal keys: the bytes decide
    EXPECT_EQ(cells[2].name, "b");
    EXPECT_EQ(cells[3].name, "zeta");
    EXPECT_EQ(cells[4].name, "\xc3\x89t\xc3\xa9");
    EXPECT_EQ(cells[0].order, 0u);
    EXPECT_EQ(cells[0].row, std::optional<std::size_t>{2});
}

TEST(LayoutTreemap, SquareAreaStartsWithAColumnAtTheLeft) {
    // The sizes sum to 100 over 10000 pixels, so one unit is 100 pixels. "a" alone is 50 by 100,
    // aspect 2; with "b" in the column, "b" would be 75 by 33.3, aspect 2.25, so the column closes
    // after "a". In the 50 by 100 left over, "b" is a 50 by 50 square, and adding "c" beside it
    // would make both 25 by 100.
    const TreemapRow rows[] = {{"a", 50}, {"b", 25}, {"c", 25}};
    const auto cells = layout_treemap(rows, Rect{0, 0, 100, 100});
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].rect, (Rect{0, 0, 50, 100}));
    EXPECT_EQ(cells[1].rect, (Rect{50, 0, 100, 50}));
    EXPECT_EQ(cells[2].rect, (Rect{50, 50, 100, 100}));
}

TEST(LayoutTreemap, AggregatesBeyondFortyEightRows) {
    std::vector<std::string> names;
    // Exactly 48 rows still fit without an aggregate.
    std::vector<std::uint64_t> sizes(48, 1000);
    EXPECT_EQ(layout_treemap(rows_of(sizes, names), Rect{0, 0, 800, 600}).size(), 48u);

    sizes.push_back(0);  // zero-size rows change nothing
    // The 49th non-zero row goes into an aggregate even though it is alone there. Its share, 7 of
    // 48007 over 480000 pixels, is about 70 pixels, enough to survive rounding.
    sizes.push_back(7);
    auto rows = rows_of(sizes, names);
    auto cells = layout_treemap(rows, Rect{0, 0, 800, 600});
    ASSERT_EQ(cells.size(), 49u);
    EXPECT_FALSE(cells.back().row);
    EXPECT_EQ(cells.back().name, "smaller items");
    EXPECT_EQ(cells.back().count, 1u);
    EXPECT_EQ(cells.back().size, 7u);
    EXPECT_EQ(cells.back().order, 48u);
}

TEST(LayoutTreemap, AggregateIsLastEvenWhenLargest) {
    std::vector<std::string> names;
    std::vector<std::uint64_t> sizes(48, 100);
    // Each of these is smaller than the 48 leaders, so all hundred fall into the aggregate. Its
    // 9900 would come first if it were sorted by size like a row; it is placed after the leaders
    // whatever its sum.
    for (int i = 0; i < 100; ++i) sizes.push_back(99);  // sum 9900, far more than one row
    const auto cells = layout_treemap(rows_of(sizes, names), Rect{0, 0, 1000, 700});
    ASSERT_FALSE(cells.empty());
    EXPECT_FALSE(cells.back().row);
    EXPECT_EQ(cells.back().size, 9900u);
    EXPECT_EQ(cells.back().count, 100u);
}

TEST(LayoutTreemap, TinyRowsSnapToNothingAndAreDropped) {
    std::vector<std::string> names;
    // Each row of size 1 is due about 0.00001 pixel, so both edges on one axis round to the same
    // coordinate, and the big cell's far edge rounds to 100.
    const auto cells = layout_treemap(rows_of({1'000'000'000, 1, 1, 1}, names), Rect{0, 0, 100, 100});
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].rect, (Rect{0, 0, 100, 100}));
    // A hit where a dropped cell would have been yields the big row, and never the dropped ones.
    EXPECT_EQ(treemap_hit_test(rows_of({1'000'000'000, 1, 1, 1}, names), Rect{0, 0, 100, 100}, 99, 99),
              std::optional<std::size_t>{0});
}

TEST(LayoutTreemap, CellsStayInsideDoNotOverlapAndAreProportional) {
    std::uint64_t seed = 7;
    // A linear congruential step: the comma operator first advances the seed, then yields its top
    // 31 bits. The low bits of such a generator repeat with short periods, which would show in the
    // small remainders taken below.
    const auto next = [&] {
        return seed = seed * 6364136223846793005ull + 1442695040888963407ull, seed >> 33;
    };
    std::vector<std::string> names;
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint64_t> sizes(1 + next() % 80);
        for (auto& s : sizes) s = next() % 4 == 0 ? 0 : 1 + next() % 1'000'000;
        // Left and top are at most 49, right and bottom at least 60, so each side is at least 11
        // and the area is not refused as too small.
        const Rect area{static_cast<std::int32_t>(next() % 50), static_cast<std::int32_t>(next() % 50),
                        static_cast<std::int32_t>(60 + next() % 900),
                        static_cast<std::int32_t>(60 + next() % 700)};
        const auto cells = layout_treemap(rows_of(sizes, names), area);
        expect_valid_cells(cells, area);
        // Areas are proportional to sizes within the rounding of each edge (half a pixel each way).
        std::uint64_t total = 0;
        for (auto s : sizes) total += s;
        // With every size zero there are no cells, and the scale below would divide by zero.
        if (total == 0) continue;
        const double scale = static_cast<double>(area.width() * area.height()) / static_cast<double>(total);
        for (const auto& c : cells) {
            const double ideal = static_cast<double>(c.size) * scale;
            // If the ideal sides are one pixel longer than the cell's, the areas differ by (w +
            // 1)(h + 1) - wh = w + h + 1. The bound adds one more for floating-point error: a 10
            // by 5 cell may be off by 17.
            const double w = static_cast<double>(c.rect.width()), h = static_cast<double>(c.rect.height());
            // Rounding both edges moves each side by at most one pixel.
            EXPECT_LE(std::abs(w * h - ideal), w + h + 2) << round;
        }
    }
}

TEST(LayoutTreemap, NeighboursShareTheirEdgeExactly) {
    // Equal rows whose cells once overlapped their neighbour by a pixel.
    struct Case {
        std::size_t count;
        Rect area;
        Rect first, second;  // two neighbours in one row
    };
    // Each of the 12 cells is due 1054 / 12 = 87.8 pixels. A column of three, 8.5 wide, leaves
    // 25.5 by 31, whose top row holds three cells with edges at 8.5, 17, 25.5 and 34. The edge at
    // 25.5 must round to 26 for both neighbours.
    const Case cases[] = {
        {12, {0, 0, 34, 31}, {17, 0, 26, 10}, {26, 0, 34, 10}},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) {
        const auto cells = layout_treemap(rows_of(std::vector<std::uint64_t>(c.count, 1), names), c.area);
        expect_valid_cells(cells, c.area);
        const auto has = [&](const Rect& r) {
            return std::any_of(cells.begin(), cells.end(),
                               [&](const TreemapCell& cell) { return cell.rect == r; });
        };
        EXPECT_TRUE(has(c.first)) << c.count;
        EXPECT_TRUE(has(c.second)) << c.count;
    }
}

TEST(LayoutTreemap, CellsStayInsideAndApartForManyAreasAndSizeMixes) {
    struct Mix {
        std::string name;
        std::vector<std::uint64_t> sizes;
    };
    std::vector<Mix> mixes;
    // The counts 47, 48 and 49 lie on both sides of the point where the aggregate appears.
    for (std::size_t n : {1, 2, 3, 5, 7, 12, 13, 42, 47, 48, 49, 60, 200})
        mixes.push_back({std::to_string(n) + " equal", std::vector<std::uint64_t>(n, 1000)});
    for (double ratio : {0.97, 0.8, 0.5}) {
        std::vector<std::uint64_t> sizes;
        double s = 1e12;
        // Adding 1 keeps each size above zero: at ratio 0.5 the value falls below 1 from step 40,
        // and the cast alone would give 0.
        for (int i = 0; i < 70; ++i, s *= ratio) sizes.push_back(static_cast<std::uint64_t>(s) + 1);
        mixes.push_back({"geometric " + std::to_string(ratio), sizes});
    }
    std::uint64_t seed = 12345;
    const auto next = [&] {
        return seed = seed * 6364136223846793005ull + 1442695040888963407ull, seed >> 33;
    };
    for (int m = 0; m < 6; ++m) {
        std::vector<std::uint64_t> sizes(1 + next() % 90);
        for (auto& v : sizes) v = next() % 5 == 0 ? 0 : 1 + next() % (m % 2 ? 1000 : 1'000'000'000);
        mixes.push_back({"random " + std::to_string(m), sizes});
    }
    mixes.push_back({"one big, many tiny", {1'000'000'000'000, 1, 1, 1, 1, 1, 1, 2, 3, 5, 8, 13, 21}});
    // Four of these already overflow 64 bits, and the seven rows past the 48 leaders add up to
    // more than the aggregate's size can hold.
    mixes.push_back({"near the top of the range", std::vector<std::uint64_t>(55, U64_MAX / 3)});
    mixes.push_back({"zeros between", {0, 9, 0, 0, 9, 9, 0, 9, 9, 9, 0, 9}});

    std::vector<Rect> areas;
    for (std::int32_t w : {3, 4, 5, 7, 10, 17, 31, 34, 50, 64, 99, 128, 255, 333, 600, 783, 1001})
        for (std::int32_t h : {3, 4, 6, 11, 31, 40, 97, 200, 600, 777})
            for (auto [x, y] : {std::pair{0, 0}, std::pair{13, 5}}) areas.push_back({x, y, x + w, y + h});
    for (int i = 0; i < 150; ++i) {
        const auto left = static_cast<std::int32_t>(next() % 300),
                   top = static_cast<std::int32_t>(next() % 300);
        // Sides start at 3, the smallest that still gets a layout.
        areas.push_back({left, top, left + 3 + static_cast<std::int32_t>(next() % 1200),
                         top + 3 + static_cast<std::int32_t>(next() % 900)});
    }

    std::vector<std::string> names;
    for (const Mix& mix : mixes) {
        // The rows are built once for each mix and used for all areas; the names they were built
        // from are replaced only when the next mix begins.
        const auto rows = rows_of(mix.sizes, names);
        for (const Rect& area : areas) {
            SCOPED_TRACE(mix.name + " in (" + std::to_string(area.left) + "," + std::to_string(area.top) +
                         "," + std::to_string(area.right) + "," + std::to_string(area.bottom) + ")");
            const auto cells = layout_treemap(rows, area);
            expect_valid_cells(cells, area);
            if (::testing::Test::HasFailure()) return;  // one failing layout tells the story
        }
    }
}

TEST(LayoutTreemap, HugeSizesSaturateTheAggregate) {
    std::vector<std::string> names;
    // Fifty rows of the largest size: two fall past the 48 leaders, and a wrapping sum of them
    // would be U64_MAX - 1.
    std::vector<std::uint64_t> sizes(48, U64_MAX);
    sizes.push_back(U64_MAX);
    sizes.push_back(U64_MAX);
    const auto cells = layout_treemap(rows_of(sizes, names), Rect{0, 0, 700, 700});
    expect_valid_cells(cells, Rect{0, 0, 700, 700});
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.back().size, U64_MAX);
    EXPECT_EQ(cells.back().count, 2u);
}

// The leading rows found by one pass against a stable sort of every row: equal for row counts on both
// sides of the pass's size threshold, few and many distinct sizes and names (so ties on size, and on
// size and name, at the boundary), zero sizes among them, and sizes near the saturation limit.
TEST(SelectTreemapLeaders, EqualAStableSortOfAllRows) {
    // The xorshift state must not be zero, because shifts and exclusive ors of zero stay zero.
    std::uint64_t seed = 0x2545f4914f6cdd1dULL;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int round = 0; round < 400; ++round) {
        // The count can be 0, or below the number of leaders, so empty and short selections are
        // covered as well.
        const std::size_t count = next() % (round % 4 == 0 ? 3000 : 120);
        const std::uint64_t distinct_sizes = 1 + next() % (round % 3 == 0 ? 4 : 5000);
        const std::uint64_t distinct_names = 1 + next() % (round % 5 == 0 ? 3 : 500);
        const bool huge = round % 7 == 0;
        // Sized up front, so no string moves once a row has been given its name.
        std::vector<std::string> names(count);
        std::vector<TreemapRow> rows(count);
        for (std::size_t i = 0; i < count; ++i) {
            // "n5" and "N5" have the same lower-case form, so the byte comparison has to settle
            // some ties.
            names[i] = (next() % 2 ? "n" : "N") + std::to_string(next() % distinct_names);
            const std::uint64_t size = next() % (distinct_sizes + 1);  // 0 included
            // In huge rounds the sizes sit just under the maximum, so a remainder of two rows
            // already saturates. Zero stays zero, to keep those rows out of the selection.
            rows[i] = {names[i], huge && size != 0 ? U64_MAX - size : size};
        }
        // Indices are gathered in input order, so the stable sort leaves rows equal in size and
        // name with the lower index first; the selection must break such ties the same way.
        std::vector<std::size_t> sorted;
        for (std::size_t i = 0; i < count; ++i)
            if (rows[i].size != 0) sorted.push_back(i);
        std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
            if (rows[a].size != rows[b].size) return rows[a].size > rows[b].size;
            return name_order_by_definition(rows[a].name, rows[b].name) < 0;
        });
        const std::size_t own = std::min(sorted.size(), MAX_TREEMAP_CELLS);
        std::uint64_t rest = 0;
        for (std::size_t k = own; k < sorted.size(); ++k) rest = sat_add(rest, rows[sorted[k]].size);

        const TreemapLeaders got = select_treemap_leaders(
            count, [&](std::size_t i) { return rows[i].size; }, [&](std::size_t i) { return rows[i].name; });
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(count) + " rows");
        ASSERT_EQ(got.leading.size(), own);
        for (std::size_t k = 0; k < own; ++k) {
            EXPECT_EQ(got.leading[k].row, sorted[k]) << k;
            EXPECT_EQ(got.leading[k].item.size, rows[sorted[k]].size) << k;
            EXPECT_EQ(got.leading[k].item.name, rows[sorted[k]].name) << k;
        }
        // Zero-size rows are not part of the rest: with 60 non-zero rows the rest counts 12,
        // however many zeros lie between them.
        EXPECT_EQ(got.rest_count, sorted.size() - own);
        EXPECT_EQ(got.rest_size, rest);
        if (::testing::Test::HasFailure()) return;
    }
}

// Rows of one size named from the whole lower-case table, a window of them at a time: the leading
// cells are the names first in the name order.
TEST(SelectTreemapLeaders, TiesFollowTheNameOrderOverTheWholeLowerCaseTable) {
    const std::vector<std::string>& names = lower_table_names();
    constexpr std::size_t kWindow = 500;
    for (std::size_t from = 0; from < names.size(); from += kWindow) {
        const std::size_t count = std::min(kWindow, names.size() - from);
        std::vector<std::size_t> want(count);
        // Indices are relative to the window, as are those the selection returns.
        for (std::size_t i = 0; i < count; ++i) want[i] = i;
        std::stable_sort(want.begin(), want.end(), [&](std::size_t a, std::size_t b) {
            return name_order_by_definition(names[from + a], names[from + b]) < 0;
        });
        // One size for all rows leaves the name as the only thing that can order them.
        const TreemapLeaders got = select_treemap_leaders(
            count, [](std::size_t) { return std::uint64_t{7}; },
            [&](std::size_t i) { return std::string_view(names[from + i]); });
        ASSERT_EQ(got.leading.size(), std::min(count, MAX_TREEMAP_CELLS));
        for (std::size_t k = 0; k < got.leading.size(); ++k)
            ASSERT_EQ(got.leading[k].row, want[k]) << "names from " << from << ", cell " << k;
    }
}

TEST(TreemapHitTest, RowsAggregateAndOutside) {
    std::vector<std::string> names;
    std::vector<std::uint64_t> sizes(48, 1000);
    // The other leaders are 47 of the rows of 1000. The 48th of those, "row1047", joins the twenty
    // rows of 900 in the aggregate, which then holds 19000.
    sizes.push_back(40000);  // row 48 is the biggest: it gets the first cell, at the left
    for (int i = 0; i < 20; ++i) sizes.push_back(900);
    const auto rows = rows_of(sizes, names);
    const Rect area{100, 100, 900, 700};
    const auto cells = layout_treemap(rows, area);
    ASSERT_EQ(cells.size(), 49u);
    EXPECT_EQ(cells[0].row, std::optional<std::size_t>{48});
    // Left and top edges belong to the cell, so its corner is a hit.
    EXPECT_EQ(treemap_hit_test(rows, area, cells[0].rect.left, cells[0].rect.top),
              std::optional<std::size_t>{48});
    const Rect agg = cells.back().rect;
    // The aggregate stands for many rows, so a point inside it gives no row, just like a point
    // outside the area.
    EXPECT_EQ(treemap_hit_test(rows, area, agg.left, agg.top), std::nullopt);
    EXPECT_EQ(treemap_hit_test(rows, area, 99, 300), std::nullopt);
    EXPECT_EQ(treemap_hit_test(rows, area, 900, 300), std::nullopt);  // right edge is exclusive
}

TEST(Squarify, RejectsDegenerateInput) {
    // Results stay parallel to the weights: a rejected weight keeps its slot with zero width, and
    // the valid one takes all 100 by 100.
    const double weights[] = {1, std::nan(""), -3, 0, INFINITY};
    const auto placed = squarify(weights, 0, 0, 100, 100);
    EXPECT_EQ(placed[0].w * placed[0].h, 10000.0);  // only the one valid weight is placed
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(placed[i].w, 0.0);
    for (const auto& p : squarify(weights, 0, 0, 100, 0)) EXPECT_EQ(p.w, 0.0);
}

TEST(WorstAspect, NeverBelowOne) {
    const double one[] = {100};
    // A total of 100 along a side of 10 is 10 thick, and the single item is 10 long: a square.
    EXPECT_DOUBLE_EQ(worst_aspect(one, 100, 10), 1.0);
    const double two[] = {50, 50};
    EXPECT_DOUBLE_EQ(worst_aspect(two, 100, 10), 2.0);  // thickness 10, lengths 5: 10 / 5
}

}  // namespace
}  // namespace vesk
