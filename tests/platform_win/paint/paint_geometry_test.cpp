/*
 * Pins the exact pixels that the paint geometry functions compute, without drawing anything. The
 * functions take rectangles or points, mostly with a DPI, and return shapes, positions or radii.
 * Where there is no room or nothing to show, several return an empty optional, which the tests
 * check next to the regular cases. Most expected values are for 96 DPI.
 */
#include "platform_win/paint/paint_geometry.h"

#include <gtest/gtest.h>

namespace vesk::paint {
namespace {

constexpr Rect BAR_96{450, 456, 830, 462};

TEST(ActivitySegment, SweepsOutAndBackEvery1700Ms) {
    struct Case {
        std::uint64_t ms;
        std::int32_t offset;
    };
    // The segment can travel 829 - 451 - 114 = 264 px and gets there at 850 ms, half the period.
    // The motion is eased: a steady sweep would be at 31 px after 100 ms, not 10. 1600 ms mirrors
    // 100 ms on the way back, and 2125 ms repeats 425 ms.
    const Case cases[] = {{0, 0},     {100, 10}, {425, 132},       {850, 264},
                          {1600, 10}, {1700, 0}, {1700 + 425, 132}};
    for (const Case& c : cases) {
        const auto s = activity_segment(BAR_96, c.ms, 96);
        ASSERT_TRUE(s) << c.ms;
        EXPECT_EQ(s->rect, (Rect{451 + c.offset, 457, 451 + c.offset + 114, 461})) << c.ms << " ms";
        EXPECT_EQ(s->radius, 2);
    }
    EXPECT_EQ(activity_track_radius(BAR_96), 3);
}

TEST(ActivitySegment, DegenerateBars) {
    EXPECT_FALSE(activity_segment(Rect{}, 0, 96));
    EXPECT_FALSE(activity_segment(Rect{10, 10, 5, 20}, 0, 96));
    // A 3 px wide bar still has a 1 px segment, and a 1 px high one a radius of 1.
    const auto narrow = activity_segment(Rect{0, 0, 3, 1}, 850, 96);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->rect.width(), 1);
    EXPECT_EQ(narrow->radius, 1);
    EXPECT_EQ(activity_track_radius(Rect{0, 0, 3, 1}), 1);
}

TEST(ScrollbarThumb, LengthAndPositionFollowTheScroll) {
    const Rect track{0, 100, 4, 762};  // 662 high
    // Length is 662 * 666 / 2295 = 192. The thumb can travel 662 - 192 = 470 px over a scroll
    // range of 2295 - 666 = 1629, so offset 50 moves it 50 * 470 / 1629 = 14 px down from 100.
    EXPECT_EQ(scrollbar_thumb(track, 2295, 666, 50, 96), (Rect{0, 114, 4, 306}));
    // An offset past the end draws the thumb at the end; a tiny view keeps the minimum length.
    EXPECT_EQ(scrollbar_thumb(track, 2295, 666, 1 << 30, 96)->bottom, 762);
    // In proportion the thumb would be under 1 px long, so the minimum of 26 applies.
    EXPECT_EQ(scrollbar_thumb(track, 1000000, 10, 0, 96)->height(), 26);
    EXPECT_EQ(scrollbar_thumb(track, 1000000, 10, -5, 144)->top, 100);
    EXPECT_FALSE(scrollbar_thumb(track, 500, 500, 0, 96));
    EXPECT_FALSE(scrollbar_thumb(Rect{}, 2295, 666, 0, 96));
}

TEST(DisclosureTriangle, PointsAtNinetySixDpi) {
    using P = std::array<Point, 3>;
    // With true the tip is the lowest point, so the triangle points down; with false it points
    // right.
    EXPECT_EQ(disclosure_triangle(27, 104, true, 96), (P{Point{23, 102}, Point{31, 102}, Point{27, 107}}));
    EXPECT_EQ(disclosure_triangle(41, 131, false, 96), (P{Point{39, 127}, Point{44, 131}, Point{39, 135}}));
}

TEST(SortArrow, BesideTheLabelOrNotAtAll) {
    using P = std::array<Point, 3>;
    const Rect size{971, 59, 1075, 91};
    // The arrow stands 5 px from the label on its inner side. Right-aligned, its right end is 1075
    // - 28 - 5 = 1042; left-aligned, its left end is 336 + 34 + 5 = 375.
    EXPECT_EQ(sort_arrow(size, 28, true, true, 96), (P{Point{1034, 73}, Point{1038, 77}, Point{1042, 73}}));
    EXPECT_EQ(sort_arrow(size, 28, true, false, 96), (P{Point{1034, 77}, Point{1038, 73}, Point{1042, 77}}));
    EXPECT_EQ(sort_arrow(Rect{336, 59, 971, 91}, 34, false, false, 96)->at(0), (Point{375, 77}));
    // The label, the gap and the 8 px arrow need 30 + 5 + 8 = 43 px, more than the 40 there are.
    EXPECT_FALSE(sort_arrow(Rect{0, 0, 40, 30}, 30, true, true, 96));
    EXPECT_FALSE(sort_arrow(Rect{0, 0, 40, 30}, 30, false, true, 96));
}

TEST(TreemapTile, TheLargeCellOfTheExample) {
    const auto tile = treemap_tile(Rect{336, 487, 698, 751}, 96);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->fill, (Rect{337, 488, 697, 750}));
    EXPECT_EQ(tile->radius, 5);
    // The outline lies 2 px inside the fill, and its radius shrinks by the same 2 px from 5 to 3.
    EXPECT_EQ(tile->outline, (Rect{339, 490, 695, 748}));
    EXPECT_EQ(tile->outline_radius, 3);
    EXPECT_EQ(tile->outline_width, 2);
    EXPECT_TRUE(tile->name && tile->detail);
    EXPECT_EQ(tile->name_rect, (Rect{344, 493, 690, 508}));
    EXPECT_EQ(tile->detail_rect, (Rect{344, 509, 690, 524}));
}

TEST(TreemapTile, SmallCells) {
    // 59 × 64 inside the gap: a name but no size line.
    auto t = treemap_tile(Rect{0, 0, 61, 66}, 96);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->name);
    EXPECT_FALSE(t->detail);
    t = treemap_tile(Rect{0, 0, 53, 100}, 96);  // 51 wide
    EXPECT_FALSE(t->name);
    // 3 px high: radius 1, and the outline falls back to the tile itself with a 2 px pen.
    t = treemap_tile(Rect{0, 0, 40, 5}, 96);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->radius, 1);
    // Moving in 2 px from top and bottom would leave a 3 px tile with a height of -1.
    EXPECT_EQ(t->outline, t->fill);
    EXPECT_EQ(t->outline_width, 2);
    EXPECT_FALSE(treemap_tile(Rect{0, 0, 40, 3}, 96));  // 1 px after the inset
    EXPECT_FALSE(treemap_tile(Rect{}, 96));
}

TEST(ButtonContent, CentredButKeptInsideTheInset) {
    // Half the spare width, rounded down: 586 + (108 - 51) / 2 = 614. When the content is too wide
    // the result would fall left of the button, so it is held at 4 px from the left edge.
    EXPECT_EQ(button_content_left(Rect{586, 484, 694, 522}, 51, 96), 614);
    EXPECT_EQ(button_content_left(Rect{0, 0, 40, 30}, 100, 96), 4);  // wider than the button
    EXPECT_EQ(button_content_left(Rect{10, 0, 5, 30}, 20, 96), 14);  // inverted
}

TEST(StatusSplit, FiftyFivePercent) {
    EXPECT_EQ(status_split(Rect{0, 772, 1280, 800}), 704);
    // 55 percent of 1 px is rounded down to 0, not up to 1.
    EXPECT_EQ(status_split(Rect{0, 0, 1, 1}), 0);
}

}  // namespace
}  // namespace vesk::paint
