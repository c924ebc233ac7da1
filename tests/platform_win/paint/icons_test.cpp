/*
 * Draws the glyphs, the folder and file icons and the app icon on small canvases and checks single
 * pixels against expected colours. Coordinates are absolute, so each sample is the icon's origin
 * plus an offset inside it. Several tests also compare the DC's state before and after drawing.
 * Some canvases are magenta, so that white or pale parts of an icon can be told from untouched
 * background.
 */
#include "platform_win/paint/icons.h"

#include <gtest/gtest.h>

#include "canvas.h"
#include "dc_state.h"
#include "platform_win/paint/app_icon.h"
#include "platform_win/paint/gdi_handles.h"
#include "platform_win/paint_rules/color.h"

namespace vesk::paint {

using ui::build_palette;
using ui::BUTTON_COUNT;

namespace {

using testing::Canvas;
using testing::DcState;
using testing::WHITE;

constexpr Color MAGENTA = 0xFF00FF;

int channel(Color c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

// Compares channel by channel, since the difference of the packed values would be dominated by the
// top one. With tolerance 8, 0x5CB0FF matches 0x5AB6FF: the channels differ by 2, 6 and 0.
bool close_to(Color a, Color b, int tolerance) {
    for (const int shift : {0, 8, 16})
        if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
    return true;
}

TEST(Glyphs, StopGlyphIsItsBox) {
    Canvas canvas(400, 60);
    // Relative to the origin (353, 17), the samples (8, 7) and (5, 7) are ink while (4, 8), (12,
    // 8) and (8, 12) are not, which bounds the box on the left, right and bottom.
    draw_glyph(canvas.dc(), ButtonId::Stop, 353, 17, 16, 0x202020);
    EXPECT_EQ(canvas.at(361, 24), 0x202020u);
    EXPECT_EQ(canvas.at(358, 24), 0x202020u);
    EXPECT_EQ(canvas.at(357, 25), WHITE);
    EXPECT_EQ(canvas.at(365, 25), WHITE);
    EXPECT_EQ(canvas.at(361, 29), WHITE);
}

TEST(Glyphs, EveryGlyphPaintsInsideItsSquareAndRestoresTheDc) {
    constexpr Color INK = 0x0F6CBD;
    for (std::uint8_t id = 0; id < BUTTON_COUNT; ++id) {
        for (const std::int32_t s : {4, 16, 24}) {
            Canvas canvas(64, 64);
            const DcState before = DcState::of(canvas.dc());
            draw_glyph(canvas.dc(), static_cast<ButtonId>(id), 20, 20, s, INK);
            EXPECT_EQ(DcState::of(canvas.dc()), before) << int{id};
            // Allows sizes below 8 to be drawn as 8. Size 4 gets side 8 and a square from 19 to
            // 29, which is 20 to 28 with one pixel of slack all round.
            const std::int32_t side = std::max(s, 8);
            const Rect square{19, 19, 20 + side + 1, 20 + side + 1};
            EXPECT_GT(canvas.count(square, INK), side / 2) << int{id} << " at " << s;
            // Equal counts over canvas and square mean that no pure ink fell outside. Blended edge
            // pixels aren't counted.
            EXPECT_EQ(canvas.count(Rect{0, 0, 64, 64}, INK), canvas.count(square, INK))
                << int{id} << " at " << s;
        }
    }
}

TEST(Glyphs, BadInputDrawsNothing) {
    Canvas canvas(64, 64);
    const auto before = canvas.pixels();
    draw_glyph(canvas.dc(), static_cast<ButtonId>(8), 10, 10, 16, 0);
    draw_glyph(canvas.dc(), ButtonId::Rescan, 10, 10, 0, 0);
    draw_glyph(canvas.dc(), ButtonId::Rescan, 10, 10, -40, 0);
    draw_folder_icon(canvas.dc(), 10, 10, 0, build_palette(false));
    draw_file_icon(canvas.dc(), 10, 10, -1, build_palette(false));
    // Compared before the extreme calls further down, because a glyph of side 1 << 20 placed at
    // -5000 spans the canvas and may paint on it.
    EXPECT_EQ(canvas.pixels(), before);
    draw_glyph(nullptr, ButtonId::Support, 10, 10, 16, 0);
    draw_folder_icon(nullptr, 10, 10, 16, build_palette(false));
    draw_file_icon(nullptr, 10, 10, 16, build_palette(false));
    // Far off the canvas and at extreme sizes nothing breaks.
    draw_glyph(canvas.dc(), ButtonId::Support, INT32_MAX - 4, INT32_MIN, 16, 0);
    draw_glyph(canvas.dc(), ButtonId::LocalDisk, -5000, -5000, 1 << 20, 0);
}

TEST(FolderIcon, TabBodyAndHighlightInBothPalettes) {
    for (const bool dark : {false, true}) {
        const Theme theme = build_palette(dark);
        Canvas canvas(64, 64);
        const DcState before = DcState::of(canvas.dc());
        draw_folder_icon(canvas.dc(), 10, 10, 16, theme);
        EXPECT_EQ(DcState::of(canvas.dc()), before);
        EXPECT_EQ(canvas.at(15, 14), theme.folder_tab);
        EXPECT_EQ(canvas.at(18, 21), theme.folder_body);
        EXPECT_EQ(canvas.at(18, 16), blend(theme.folder_body, 0xFFFFFF, 0.3));
        EXPECT_EQ(canvas.at(18, 26), WHITE);

        Canvas small(64, 64);
        // The highlight is present at 16 px and must be gone at 13 px, so the size limit lies
        // between the two.
        draw_folder_icon(small.dc(), 10, 10, 13, theme);
        EXPECT_EQ(small.count(Rect{0, 0, 64, 64}, blend(theme.folder_body, 0xFFFFFF, 0.3)), 0);
    }
}

TEST(FileIcon, PageCornerAndLinesInBothPalettes) {
    for (const bool dark : {false, true}) {
        const Theme theme = build_palette(dark);
        Canvas canvas(64, 64, MAGENTA);
        draw_file_icon(canvas.dc(), 40, 10, 16, theme);
        EXPECT_EQ(canvas.at(46, 22), theme.file_fill);
        EXPECT_EQ(canvas.at(43, 18), theme.file_outline);
        EXPECT_EQ(canvas.at(50, 14), blend(theme.file_outline, theme.file_fill, 0.45));
        EXPECT_EQ(canvas.at(47, 18), blend(theme.file_outline, theme.file_fill, 0.25));
        EXPECT_EQ(canvas.at(47, 20), blend(theme.file_outline, theme.file_fill, 0.25));
        // One pixel inside the 16 px square and still canvas: the page is narrower than its
        // square.
        EXPECT_EQ(canvas.at(41, 18), MAGENTA);
    }
}

TEST(AppIcon, GradientTilesAndRoundedCorners) {
    Canvas canvas(100, 100, MAGENTA);
    const DcState before = DcState::of(canvas.dc());
    draw_app_icon(canvas.dc(), Rect{12, 12, 88, 88});
    EXPECT_EQ(DcState::of(canvas.dc()), before);
    EXPECT_EQ(canvas.at(12, 12), MAGENTA);  // outside the rounded corner
    EXPECT_EQ(canvas.at(87, 87), MAGENTA);
    // The right edge is exclusive, so x = 88 is the first column past the icon.
    EXPECT_EQ(canvas.at(88, 50), MAGENTA);
    EXPECT_EQ(canvas.at(40, 50), 0xFFFFFFu);  // tile 1
    EXPECT_EQ(canvas.at(62, 38), 0xD3E8FFu);  // tile 2
    EXPECT_EQ(canvas.at(58, 65), 0x7FC2FFu);  // tile 3
    EXPECT_EQ(canvas.at(67, 65), 0xFFFFFFu);  // tile 4
    // The gradient runs top to bottom, light to dark.
    const Color top = canvas.at(50, 13), bottom = canvas.at(50, 86);
    // Sampled one row in from each end, where the gradient may already be a few levels off its end
    // colour; hence the tolerance.
    EXPECT_TRUE(close_to(top, 0x5AB6FF, 8)) << std::hex << top;
    EXPECT_TRUE(close_to(bottom, 0x0A69FF, 8)) << std::hex << bottom;
    EXPECT_EQ(canvas.at(12, 50), canvas.at(87, 50));  // vertical: one colour per row
}

TEST(AppIcon, CentredInAWideRectangleAndKeepsTheCallersClip) {
    Canvas canvas(120, 60, MAGENTA);
    const saved_dc saved(canvas.dc());
    clip_to(canvas.dc(), Rect{0, 0, 60, 60});
    const DcState before = DcState::of(canvas.dc());
    // The icon is a centred square of side 60 with its left edge at (120 - 60) / 2 = 30, so it
    // spans 30 to 90. The clip cuts it at 60, which leaves x = 58 painted and x = 70 untouched.
    draw_app_icon(canvas.dc(), Rect{0, 0, 120, 60});
    EXPECT_EQ(DcState::of(canvas.dc()), before);
    EXPECT_EQ(canvas.at(25, 30), MAGENTA);  // spare width on the left
    EXPECT_NE(canvas.at(58, 30), MAGENTA);  // icon from x = 30
    EXPECT_EQ(canvas.at(70, 30), MAGENTA);  // beyond the caller's clip
}

TEST(AppIcon, DegenerateRectanglesDrawNothing) {
    Canvas canvas(64, 64);
    const auto before = canvas.pixels();
    for (const Rect& r : {Rect{}, Rect{10, 10, 10, 40}, Rect{40, 40, 10, 10}}) draw_app_icon(canvas.dc(), r);
    EXPECT_EQ(canvas.pixels(), before);
    draw_app_icon(nullptr, Rect{0, 0, 32, 32});
    // This width, 2^32 - 1, doesn't fit in a signed 32-bit integer. This call and the 1 × 1 one
    // are only required to return, so they come after the pixel comparison.
    draw_app_icon(canvas.dc(), Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    draw_app_icon(canvas.dc(), Rect{0, 0, 1, 1});
}

}  // namespace
}  // namespace vesk::paint
