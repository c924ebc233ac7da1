#include "ui/scroll.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ui/layout.h"

namespace vesk {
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

}  // namespace
}  // namespace vesk
