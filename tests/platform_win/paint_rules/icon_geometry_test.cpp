/*
 * Checks the geometry of the icons as plain numbers, without drawing anything. The grid tests come
 * first, since they fix how design units are scaled, rounded and clamped to pixels. The shape
 * tests then compare the lists made for button glyphs, folders and files with worked coordinates,
 * and the last ones do the same for the tiles of the app icon. Sizes that are zero, negative, tiny
 * or near the integer limits are covered throughout.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform_win/paint_rules/app_icon_geometry.h"
#include "platform_win/paint_rules/color.h"
#include "platform_win/paint_rules/icon_grid.h"
#include "platform_win/paint_rules/icon_shapes.h"

namespace vesk::paint {

using ui::build_palette;
using ui::BUTTON_COUNT;
using ui::Theme;

namespace {

using Kind = IconShape::Kind;

TEST(IconGrid, MapsTheDesignGrid) {
    // Size 16 makes one design unit one pixel, so the expected values are the origin plus the
    // rounded arguments.
    const IconGrid g16(100, 50, 16);
    EXPECT_EQ(g16.unit(), 1.0);
    EXPECT_EQ(g16.stroke_width(), 2);
    // 3.5 rounds up to 4 and 2.4 down to 2.
    EXPECT_EQ(g16.point(3.5, 2.4), (Point{104, 52}));
    // The last two arguments are a width and a height, not a corner: 1.2 + 13.6 = 14.8 ends at
    // 115, and 4.6 + 9.1 = 13.7 ends at 64.
    EXPECT_EQ(g16.box(1.2, 4.6, 13.6, 9.1), (Rect{101, 55, 115, 64}));
    EXPECT_EQ(g16.box(3.0, 3.0, 0.1, 0.2), (Rect{103, 53, 104, 54}));  // at least a pixel
    EXPECT_EQ(g16.radius(0.2), 1);
    EXPECT_EQ(IconGrid(0, 0, 24).stroke_width(), 3);
    EXPECT_EQ(IconGrid(0, 0, 24).unit(), 1.5);
    // Sizes below 8 are laid out as 8.
    EXPECT_EQ(IconGrid(0, 0, 3).unit(), 0.5);
    EXPECT_EQ(IconGrid(0, 0, 3).stroke_width(), 1);
    // Negative origins round each part on its own: -3 + round(0.5) is -2.
    EXPECT_EQ(IconGrid(-3, -3, 16).point(0.5, 0.5), (Point{-2, -2}));
}

TEST(IconGrid, SaturatesFarFromTheOrigin) {
    // At size 2^30 one unit is 2^26 pixels. Both horizontal edges pass INT32_MAX and stick there,
    // while the top edge still fits and has to be exact.
    const IconGrid g(INT32_MAX - 2, INT32_MIN + 2, 1 << 30);
    const Rect b = g.box(1, 1, 14, 14);
    EXPECT_EQ(b.left, INT32_MAX);
    EXPECT_EQ(b.right, INT32_MAX);
    EXPECT_EQ(b.top, INT32_MIN + 2 + (1 << 26));
}

TEST(GlyphShapes, MatchTheWorkedExamples) {
    // The glyph starts at (353, 17), so the box begins 5 units in from the left and the top and is
    // 6 units wide and high.
    const auto stop = glyph_shapes(ButtonId::Stop, 353, 17, 16, 0x123456);
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(stop[0].kind, Kind::RoundedBox);
    EXPECT_EQ(stop[0].box, (Rect{358, 22, 364, 28}));
    EXPECT_EQ(stop[0].radius, 2);  // RoundRect ellipse 4 × 4
    EXPECT_EQ(stop[0].fill, solid_fill(0x123456));
    EXPECT_EQ(stop[0].pen.kind, PaintKind::None);

    const auto disk = glyph_shapes(ButtonId::LocalDisk, 757, 451, 16, 0x123456);
    // The order is body, line, dot. The body has a pen but no fill, so the two details inside it
    // stay visible.
    ASSERT_EQ(disk.size(), 3u);
    EXPECT_EQ(disk[0].kind, Kind::RoundedBox);
    EXPECT_EQ(disk[0].box, (Rect{759, 456, 771, 463}));
    EXPECT_EQ(disk[0].radius, 2);
    EXPECT_EQ(disk[0].fill.kind, PaintKind::None);
    EXPECT_EQ(disk[0].pen, solid_pen(0x123456, 2));
    EXPECT_EQ(disk[1].kind, Kind::Line);
    EXPECT_EQ(disk[1].points, (std::vector<Point>{{761, 461}, {765, 461}}));
    EXPECT_EQ(disk[2].kind, Kind::Ellipse);
    EXPECT_EQ(disk[2].box, (Rect{767, 460, 769, 462}));

    const auto heart = glyph_shapes(ButtonId::Support, 1244, 17, 16, 0x123456);
    ASSERT_EQ(heart.size(), 1u);
    EXPECT_EQ(heart[0].kind, Kind::Polyline);
    ASSERT_EQ(heart[0].points.size(), 45u);
    // The first point is 8 units right of and 6 below the glyph's origin. A polyline does not
    // close itself, so the last point has to repeat it.
    EXPECT_EQ(heart[0].points.front(), (Point{1252, 23}));
    EXPECT_EQ(heart[0].points.back(), (Point{1252, 23}));  // a closed outline

    const auto rescan = glyph_shapes(ButtonId::Rescan, 0, 0, 16, 0x123456);
    // An arc of 17 points followed by a three-point arrowhead.
    ASSERT_EQ(rescan.size(), 2u);
    EXPECT_EQ(rescan[0].points.size(), 17u);
    EXPECT_EQ(rescan[1].kind, Kind::Polygon);
    EXPECT_EQ(rescan[1].points, (std::vector<Point>{{9, 2}, {7, 5}, {5, 2}}));
}

TEST(GlyphShapes, TinyGlyphsKeepTheirShapesAndStayInTheirSquare) {
    // Goes through each button id by number, so a button added to the enumeration is checked here
    // without a change to the test.
    for (std::uint8_t id = 0; id < BUTTON_COUNT; ++id) {
        for (const std::int32_t s : {1, 4, 8, 16, 24, 40}) {
            const auto shapes = glyph_shapes(static_cast<ButtonId>(id), 10, 20, s, 0);
            ASSERT_FALSE(shapes.empty()) << int{id} << " at " << s;
            // Sizes 1 and 4 are laid out as 8, so their shapes may reach beyond the requested size
            // but not beyond 8 pixels.
            const std::int32_t side = std::max(s, 8);
            for (const IconShape& shape : shapes) {
                // Only these two kinds are described by a box; the others carry points, which are
                // checked separately below.
                if (shape.kind == Kind::RoundedBox || shape.kind == Kind::Ellipse) {
                    EXPECT_FALSE(shape.box.empty()) << int{id} << " at " << s;
                    EXPECT_GE(shape.box.left, 10);
                    EXPECT_LE(shape.box.right, 10 + side);
                }
                for (const Point& p : shape.points) {
                    // The extra pixel lets a point lie on the far edge itself, as contains leaves
                    // out right and bottom.
                    EXPECT_TRUE((Rect{10, 20, 10 + side + 1, 20 + side + 1}.contains(p.x, p.y)))
                        << int{id} << " at " << s << ": " << p.x << ',' << p.y;
                }
            }
        }
    }
}

TEST(GlyphShapes, NothingForBadInput) {
    EXPECT_TRUE(glyph_shapes(static_cast<ButtonId>(200), 0, 0, 16, 0).empty());
    // Zero and negative sizes give nothing, unlike sizes 1 to 7, which are raised to 8.
    EXPECT_TRUE(glyph_shapes(ButtonId::Stop, 0, 0, 0, 0).empty());
    EXPECT_TRUE(glyph_shapes(ButtonId::Stop, 0, 0, -16, 0).empty());
    EXPECT_TRUE(folder_icon_shapes(0, 0, 0, 0, 0).empty());
    EXPECT_TRUE(file_icon_shapes(0, 0, -1, 0, 0).empty());
}

TEST(FolderIconShapes, HighlightOnlyFrom14Pixels) {
    const Theme light = build_palette(false);
    const auto at16 = folder_icon_shapes(0, 0, 16, light.folder_body, light.folder_tab);
    // The list is in drawing order. Tab and body overlap in rows 5 and 6, so the body has to
    // follow the tab to cover its lower part, and the highlight has to come last.
    ASSERT_EQ(at16.size(), 3u);
    EXPECT_EQ(at16[0].fill, solid_fill(light.folder_tab));
    EXPECT_EQ(at16[0].box, (Rect{1, 3, 9, 7}));
    EXPECT_EQ(at16[1].fill, solid_fill(light.folder_body));
    EXPECT_EQ(at16[1].box, (Rect{1, 5, 15, 14}));
    EXPECT_EQ(at16[2].kind, Kind::Line);
    EXPECT_EQ(at16[2].points, (std::vector<Point>{{3, 6}, {13, 6}}));
    // For red: 233 + 22 × 0.3 = 239.6, which rounds to 240 or 0xF0.
    EXPECT_EQ(at16[2].pen, solid_pen(0xF0BF75, 1));  // blend(#E9A33A, white, 0.3)

    EXPECT_EQ(folder_icon_shapes(0, 0, 14, 0, 0).size(), 3u);
    EXPECT_EQ(folder_icon_shapes(0, 0, 13, 0, 0).size(), 2u);
}

TEST(FileIconShapes, UseTheBlendedColours) {
    const Theme dark = build_palette(true);
    const auto shapes = file_icon_shapes(0, 0, 16, dark.file_fill, dark.file_outline);
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_EQ(shapes[0].fill, solid_fill(dark.file_fill));
    EXPECT_EQ(shapes[0].pen, solid_pen(dark.file_outline, 1));
    EXPECT_EQ(shapes[0].box, (Rect{3, 1, 13, 15}));
    // The outline is the first colour, so a smaller weight stays closer to it: the line mixed at
    // 0.25 stands out more from the page than this fill at 0.45.
    EXPECT_EQ(shapes[1].fill, solid_fill(blend(dark.file_outline, dark.file_fill, 0.45)));
    EXPECT_EQ(shapes[2].pen, solid_pen(blend(dark.file_outline, dark.file_fill, 0.25), 1));
    EXPECT_EQ(shapes[3].points, (std::vector<Point>{{5, 10}, {10, 10}}));
}

TEST(AppIconGeometry, MatchesTheWorkedExamples) {
    const auto g = app_icon_geometry(Rect{602, 220, 678, 296});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->square, (Rect{602, 220, 678, 296}));
    // One pixel larger than the square at the right and the bottom.
    EXPECT_EQ(g->clip, (Rect{602, 220, 679, 297}));
    EXPECT_EQ(g->radius, 17);  // region ellipse 34 × 34
    // One tall tile on the left, one tile at the upper right and two narrow ones below it. The
    // gaps are 2 or 3 pixels wide here, so they must not be assumed equal.
    EXPECT_EQ(g->tiles[0].box, (Rect{620, 238, 643, 276}));
    EXPECT_EQ(g->tiles[1].box, (Rect{645, 238, 661, 258}));
    EXPECT_EQ(g->tiles[2].box, (Rect{645, 261, 652, 276}));
    EXPECT_EQ(g->tiles[3].box, (Rect{654, 261, 661, 276}));
    EXPECT_EQ(g->tiles[0].color, 0xFFFFFFu);
    EXPECT_EQ(g->tiles[1].color, 0xD3E8FFu);
    EXPECT_EQ(g->tiles[2].color, 0x7FC2FFu);

    // A non-square rectangle holds a centred square; 60 px has corner ellipse 26 and tile radii 2.
    const auto wide = app_icon_geometry(Rect{0, 0, 101, 60});
    ASSERT_TRUE(wide);
    // The side is the shorter dimension, 60. The 41 pixels left over are split with the odd one on
    // the right, so the square starts at 20.
    EXPECT_EQ(wide->square, (Rect{20, 0, 80, 60}));
    EXPECT_EQ(wide->radius, 13);
    EXPECT_EQ(wide->tiles[0].radius, 2);
    EXPECT_EQ(wide->tiles[1].radius, 2);
    EXPECT_EQ(wide->tiles[2].radius, 2);
}

TEST(AppIconGeometry, DegenerateAndHugeRectangles) {
    EXPECT_FALSE(app_icon_geometry(Rect{}));
    EXPECT_FALSE(app_icon_geometry(Rect{10, 10, 10, 50}));
    EXPECT_FALSE(app_icon_geometry(Rect{10, 10, 5, 50}));
    const auto one = app_icon_geometry(Rect{0, 0, 1, 1});
    ASSERT_TRUE(one);
    // Even a single pixel keeps a radius of at least 1, and no tile may shrink to nothing.
    EXPECT_EQ(one->radius, 1);
    for (const AppIconTile& t : one->tiles) EXPECT_FALSE(t.box.empty());

    // The side is 2^32 - 1, which does not fit in 32 bits, so the arithmetic has to be wider than
    // the coordinates.
    const auto huge = app_icon_geometry(Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    ASSERT_TRUE(huge);
    EXPECT_LE(huge->radius, INT32_MAX / 2);
    // The extra pixel of the clip can't be added at the limit, so the edge stays there instead of
    // wrapping to a negative value.
    EXPECT_EQ(huge->clip.right, INT32_MAX);
    for (const AppIconTile& t : huge->tiles) EXPECT_FALSE(t.box.empty());
}

}  // namespace
}  // namespace vesk::paint
