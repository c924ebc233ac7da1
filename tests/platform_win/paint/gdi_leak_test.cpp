/*
 * Runs the drawing primitives and icons many times and checks that the number of live GDI objects
 * stays put. The number is measured both by the system's counter and by how many more brushes can
 * be created. One test holds ten extra brushes on purpose to prove that the measurements notice
 * them; the other compares before and after a thousand passes, following a warm-up pass.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"
#include "gdi_count.h"
#include "platform_win/paint/app_icon.h"
#include "platform_win/paint/gdi_handles.h"
#include "platform_win/paint/icons.h"
#include "platform_win/paint/primitives.h"

namespace vesk::paint {

using ui::build_palette;
using ui::BUTTON_COUNT;

namespace {

using testing::gdi_headroom;
using testing::gdi_objects;

void paint_everything(HDC dc, const Theme& theme) {
    fill_rect(dc, Rect{0, 0, 300, 200}, theme.background);
    round_rect(dc, Rect{10, 10, 200, 60}, 6, solid_fill(theme.card), solid_pen(theme.border, 1));
    round_rect(dc, Rect{10, 10, 200, 60}, 6, NO_FILL, NO_PEN);
    draw_line(dc, 0, 0, 100, 100, theme.text, 2);
    const Point triangle[] = {{5, 5}, {50, 5}, {20, 40}};
    fill_polygon(dc, triangle, theme.accent);
    draw_polyline(dc, triangle, theme.accent, 2);
    fill_ellipse(dc, Rect{5, 5, 30, 30}, theme.heart);
    draw_text(dc, "Vesk \xE2\x80\x94 disk usage", Rect{0, 0, 80, 20}, nullptr, theme.text,
              DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_VCENTER);
    (void)text_width(dc, "Vesk", nullptr);
    {
        // The block limits the clip to the app icon. Left in place, it would hide later glyphs: id
        // 5 starts at x = 50 + 20 * 5 = 150, just outside.
        const saved_dc saved(dc);
        clip_to(dc, Rect{0, 0, 150, 150});
        draw_app_icon(dc, Rect{100, 20, 176, 96});
    }
    draw_folder_icon(dc, 10, 100, 16, theme);
    draw_file_icon(dc, 30, 100, 16, theme);
    for (std::uint8_t id = 0; id < BUTTON_COUNT; ++id)
        draw_glyph(dc, static_cast<ButtonId>(id), 50 + 20 * id, 100, 16, theme.text);
}

TEST(GdiObjects, TheCountersSeeALeak) {
    const DWORD before = gdi_objects();
    const std::size_t room = gdi_headroom();
    // 200000 is where gdi_headroom stops trying. A result at that cap would say nothing about the
    // quota, and ten more brushes wouldn't lower it.
    ASSERT_LT(room, 200000u) << "GDI never ran out";
    std::vector<unique_brush> leaked;
    for (int i = 0; i < 10; ++i) leaked.emplace_back(CreateSolidBrush(RGB(i, 0, 0)));
    EXPECT_EQ(gdi_headroom(), room - 10);
    // A reading of 0 means the system counter isn't working here, so only the headroom is checked.
    if (before != 0) {
        EXPECT_EQ(gdi_objects(), before + 10);
    }
    leaked.clear();
    EXPECT_EQ(gdi_headroom(), room);
}

TEST(GdiObjects, PaintingDoesNotGrowTheObjectCount) {
    testing::Canvas canvas(300, 200);
    const Theme theme = build_palette(false);
    paint_everything(canvas.dc(), theme);  // the first paint may create lasting stock objects
    const DWORD before = gdi_objects();
    const std::size_t room = gdi_headroom();
    for (int i = 0; i < 1000; ++i) paint_everything(canvas.dc(), theme);
    EXPECT_EQ(gdi_objects(), before);
    EXPECT_EQ(gdi_headroom(), room);
}

}  // namespace
}  // namespace vesk::paint
