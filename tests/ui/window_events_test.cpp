/*
 * Checks what the window's size, DPI and theme events do to AppState, and what they ask of the
 * host. Each test calls the handler directly on a Results fixture, with no real window, and then
 * reads the state.
 */
#include "ui/window_events.h"

#include <gtest/gtest.h>

#include "results_fixture.h"
#include "ui/folder_views.h"
#include "ui/theme.h"

namespace vesk::ui {
namespace {

using testing::Results;

// 60 files, so that the list scrolls in a small window.
std::string many_files() {
    std::string d;
    // Sizes run from 1000 to 1059, so no two files tie.
    for (int i = 0; i < 60; ++i) d += "f" + std::to_string(100 + i) + " " + std::to_string(1000 + i) + "\n";
    return d;
}

TEST(OnResize, ClampsTheScrollsToTheNewSize) {
    Results r(many_files());
    on_resize(r.state, r.host, 1280, 400);
    r.state.list_scroll = 100000;
    // Brings the far too large scroll back to the end of the list at height 400, the value
    // compared below.
    clamp_scrolls(r.state);
    const std::int32_t bottom_small = r.state.list_scroll;
    ASSERT_GT(bottom_small, 0);
    const int repaints = r.host.invalidations;
    on_resize(r.state, r.host, 1280, 800);
    EXPECT_EQ(r.state.client_width, 1280u);
    EXPECT_EQ(r.state.client_height, 800u);
    EXPECT_LT(r.state.list_scroll, bottom_small);  // more rows fit: the end of the list moves up
    EXPECT_EQ(r.host.invalidations, repaints + 1);
}

TEST(OnDpiChange, TakesAUsableDpiAndDropsTheHover) {
    struct Case {
        std::uint32_t dpi;
        bool fonts_again;
        std::uint32_t kept;
    };
    // 48 is the lowest DPI taken here: 47 and 0 leave 96 in place. The fonts are made again only
    // if the DPI changed.
    constexpr Case cases[] = {
        {144, true, 144}, {96, false, 96}, {47, false, 96}, {48, true, 48}, {0, false, 96}};
    for (const auto& c : cases) {
        Results r("a 10\n");
        r.state.hover = HitTarget::list_row(0);
        EXPECT_EQ(on_dpi_change(r.state, r.host, c.dpi), c.fonts_again) << c.dpi;
        EXPECT_EQ(r.state.dpi, c.kept) << c.dpi;
        EXPECT_EQ(r.state.hover, HitTarget::nothing()) << c.dpi;
        // The width scales from 760 at 96: 760 * 144 / 96 = 1140, and 760 * 48 / 96 = 380.
        EXPECT_EQ(minimum_window_size(r.state).width, c.kept == 144 ? 1140 : c.kept == 48 ? 380 : 760);
    }
}

TEST(OnThemeChange, SwitchesThePaletteBothWays) {
    Results r("a 10\n");
    on_theme_change(r.state, r.host, true);
    EXPECT_EQ(r.state.theme, build_palette(true));
    on_theme_change(r.state, r.host, false);
    EXPECT_EQ(r.state.theme, build_palette(false));
    EXPECT_FALSE(r.state.theme.dark);
}

}  // namespace
}  // namespace vesk::ui
