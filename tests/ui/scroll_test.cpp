#include "ui/scroll.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "ui/layout.h"

namespace vesk::ui {
namespace {

constexpr Rect ROWS{13, 91, 312, 757};  // 666 px high
constexpr auto U64 = std::numeric_limits<std::uint64_t>::max();
constexpr auto I32_MAX = std::numeric_limits<std::int32_t>::max();

TEST(RowHeights, ScaleWithTheDpiAndNeverVanish) {
    EXPECT_EQ(tree_row_height(96), 27);
    EXPECT_EQ(list_row_height(96), 28);
    EXPECT_EQ(tree_row_height(144), 41);  // 40.5 rounds away from zero
    EXPECT_EQ(list_row_height(0), 14);
    EXPECT_EQ(list_row_height(std::numeric_limits<std::uint32_t>::max()), 1252698794);  // 28 × dpi ÷ 96
}

TEST(MaxScroll, IsTheOverflowOfTheRows) {
    struct Case {
        std::uint64_t count;
        std::int32_t row_height;
        Rect rows;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 27, ROWS, 0},
        {24, 27, ROWS, 0},  // 648 fits
        {25, 27, ROWS, 9},  // 675 - 666
        {100, 27, ROWS, 2034},
        {100, 27, Rect{0, 50, 10, 40}, 2700},  // an inverted rectangle shows nothing
        {100, 0, ROWS, 0},
        {100, -5, ROWS, 0},
        {std::uint64_t{1} << 62, 27, ROWS, I32_MAX},
        {U64, I32_MAX, ROWS, I32_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(max_scroll(c.count, c.row_height, c.rows), c.expected) << c.count;
}

TEST(ScrollIntoView, MovesAsLittleAsPossible) {
    struct Case {
        std::uint64_t index;
        std::int32_t scroll;
        std::int32_t expected;
    };
    // 100 rows of 27 px in 666 px: max 2034.
    const Case cases[] = {
        {0, 0, 0},          // visible already
        {24, 0, 9},         // bottom edge 675 needs 9 more pixels
        {23, 0, 0},         // 648 fits exactly
        {10, 500, 270},     // above the view: its top becomes the top
        {40, 500, 500},     // 1080..1107 within 500..1166
        {99, 0, 2034},      // the last row
        {5, -100, 0},       // a stale negative offset is clamped
        {5, I32_MAX, 135},  // and so is one past the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(scroll_into_view(c.index, 100, 27, ROWS, c.scroll), c.expected)
            << c.index << " " << c.scroll;
}

TEST(ScrollIntoView, HugeIndexesSaturate) {
    const std::uint64_t near_2_63 = (std::uint64_t{1} << 63) - 1;
    EXPECT_EQ(scroll_into_view(near_2_63, near_2_63 + 1, 27, ROWS, 0), I32_MAX);
    EXPECT_EQ(scroll_into_view(U64, U64, I32_MAX, ROWS, 0), I32_MAX);
    EXPECT_EQ(scroll_into_view(U64, 10, 27, ROWS, 0), 0);  // an index past the rows cannot pass max_scroll
    EXPECT_EQ(scroll_into_view(3, 100, 27, Rect{0, 10, 10, 0}, 0), 108);  // no view: the row's bottom edge
}

TEST(ClampScroll, StaysWithinTheRows) {
    EXPECT_EQ(clamp_scroll(-1, 100, 27, ROWS), 0);
    EXPECT_EQ(clamp_scroll(5000, 100, 27, ROWS), 2034);
    EXPECT_EQ(clamp_scroll(100, 100, 27, ROWS), 100);
    EXPECT_EQ(clamp_scroll(100, 3, 27, ROWS), 0);
}

TEST(VisibleRows, ClampsTheOffsetAndSpansTheRowsInView) {
    struct Case {
        std::uint64_t count;
        std::int32_t row_height;
        Rect rows;
        std::int32_t scroll;
        std::int32_t shown_scroll;
        std::uint64_t first, end;
    };
    // 666 px of 27 px rows show 24 rows and part of a 25th.
    const Case cases[] = {
        {100, 27, ROWS, 0, 0, 0, 25},
        {100, 27, ROWS, 500, 500, 18, 44},  // rows 18 and 43 are cut by the edges
        {100, 27, ROWS, 486, 486, 18, 43},  // row 18 exactly at the top
        {100, 27, ROWS, I32_MAX, 2034, 75, 100},
        {100, 27, ROWS, -5, 0, 0, 25},
        {3, 27, ROWS, 100, 0, 0, 3},
        {0, 27, ROWS, 0, 0, 0, 0},
        {100, 27, Rect{0, 50, 10, 40}, 100, 100, 3, 3},  // no view: no row is in it
        {100, 0, ROWS, 100, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const VisibleRows v = visible_rows(c.count, c.row_height, c.rows, c.scroll);
        EXPECT_EQ(v.scroll, c.shown_scroll) << c.count << " " << c.scroll;
        EXPECT_EQ(v.first, c.first) << c.count << " " << c.scroll;
        EXPECT_EQ(v.end, c.end) << c.count << " " << c.scroll;
    }
    const VisibleRows v = visible_rows(100, 27, ROWS, 500);
    EXPECT_EQ(v.top_of(18), ROWS.top - 500 + 18 * 27);
    EXPECT_EQ(v.content, 2700);
    EXPECT_TRUE(v.overflows());
    EXPECT_FALSE(visible_rows(24, 27, ROWS, 0).overflows());  // 648 px fit

    // Saturated, with room left to add the rectangle's top.
    const std::int64_t far = std::numeric_limits<std::int64_t>::max() / 2;
    EXPECT_EQ(visible_rows(U64, I32_MAX, ROWS, 0).top_of(U64), far + ROWS.top);
}

// What is drawn where is what a click there finds: every pixel row of the view lies in the row whose
// top_of span holds it, and that row is one of those drawn.
TEST(VisibleRows, EveryPixelOfTheViewHitsTheRowDrawnThere) {
    for (const std::uint64_t count : {0u, 3u, 25u, 100u}) {
        for (const std::int32_t scroll : {0, 1, 26, 27, 500, 2033, 2034, I32_MAX}) {
            const VisibleRows v = visible_rows(count, 27, ROWS, scroll);
            for (std::int64_t y = ROWS.top - 1; y <= ROWS.bottom; ++y) {
                std::optional<std::uint64_t> drawn;
                const bool in_view = ROWS.top <= y && y < ROWS.bottom;
                for (std::uint64_t i = v.first; i < v.end; ++i)
                    if (in_view && v.top_of(i) <= y && y < v.top_of(i) + 27) drawn = i;
                ASSERT_EQ(v.row_at(y), drawn) << count << " rows at " << scroll << ", y " << y;
            }
        }
    }
}

}  // namespace
}  // namespace vesk::ui
