#include "ui/theme.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace vesk {
namespace {

// The entries are 42 consecutive colours followed by the flag; painting code may index them in order.
static_assert(offsetof(Theme, tree_card) == 1 * sizeof(Color));
static_assert(offsetof(Theme, progress_track) == 29 * sizeof(Color));
static_assert(offsetof(Theme, cell_colors) == 30 * sizeof(Color));
static_assert(offsetof(Theme, cell_other) == 38 * sizeof(Color));
static_assert(offsetof(Theme, cell_selected_outline) == 41 * sizeof(Color));
static_assert(offsetof(Theme, dark) == 42 * sizeof(Color));

TEST(BuildPalette, SpotChecksBothVariants) {
    struct Case {
        const char* entry;
        Color Theme::*field;
        Color light, dark;
    };
    const Case cases[] = {
        {"background", &Theme::background, 0xF3F3F3, 0x1F1F1F},
        {"border", &Theme::border, 0xDCDCDC, 0x3A3A3A},
        {"text", &Theme::text, 0x1A1A1A, 0xF3F3F3},
        {"row_selected", &Theme::row_selected, 0xD6E9F8, 0x2D4A63},
        {"accent", &Theme::accent, 0x0F6CBD, 0x4CC2FF},
        {"accent_text", &Theme::accent_text, 0xFFFFFF, 0x061B24},
        {"notice_text", &Theme::notice_text, 0xB42318, 0xFF99A4},
        {"button_disabled_text", &Theme::button_disabled_text, 0xA2A2A2, 0x6B6B6B},
        {"folder_body", &Theme::folder_body, 0xE9A33A, 0xF2B450},
        {"file_fill", &Theme::file_fill, 0xFFFFFF, 0x3D434C},
        {"heart", &Theme::heart, 0xE02D4F, 0xFF6B81},
        {"progress_track", &Theme::progress_track, 0xE4E4E4, 0x333333},
        {"cell_other", &Theme::cell_other, 0x9B9BA3, 0x4A4A50},
        {"cell_detail", &Theme::cell_detail, 0xF5F5F5, 0xF2F2F2},
    };
    const Theme light = build_palette(false);
    const Theme dark = build_palette(true);
    for (const auto& c : cases) {
        EXPECT_EQ(light.*c.field, c.light) << c.entry;
        EXPECT_EQ(dark.*c.field, c.dark) << c.entry;
    }
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
    EXPECT_EQ(light.cell_colors[7], 0xD63384u);
    EXPECT_EQ(dark.cell_colors[1], 0xF08A0Cu);
}

TEST(BuildPalette, TreemapColoursSharedByBothVariants) {
    const Theme light = build_palette(false);
    const Theme dark = build_palette(true);
    EXPECT_EQ(light.cell_colors[0], dark.cell_colors[0]);
    EXPECT_EQ(light.cell_name, dark.cell_name);
    EXPECT_EQ(light.cell_selected_outline, dark.cell_selected_outline);
    EXPECT_EQ(cell_color(light, 8), light.cell_colors[0]);
    EXPECT_EQ(cell_color(dark, 13), dark.cell_colors[5]);
}

TEST(BuildPalette, EveryColourFitsTheRgbRange) {
    for (bool dark : {false, true}) {
        const Theme theme = build_palette(dark);
        const auto* colours = reinterpret_cast<const unsigned char*>(&theme);
        for (std::size_t i = 0; i < 42; ++i) {
            Color c;
            std::memcpy(&c, colours + i * sizeof(Color), sizeof c);
            EXPECT_EQ(c >> 24, 0u) << "entry " << i + 1;
        }
    }
}

}  // namespace
}  // namespace vesk
