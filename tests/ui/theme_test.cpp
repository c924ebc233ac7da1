#include "ui/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>
#include <utility>

namespace vesk::ui {
namespace {

// The entries are 42 consecutive colours, then a colour per file category, then the flag; painting code
// may index them in order.
static_assert(offsetof(Theme, tree_card) == 1 * sizeof(Color));
static_assert(offsetof(Theme, progress_track) == 29 * sizeof(Color));
static_assert(offsetof(Theme, cell_colors) == 30 * sizeof(Color));
static_assert(offsetof(Theme, cell_other) == 38 * sizeof(Color));
static_assert(offsetof(Theme, cell_selected_outline) == 41 * sizeof(Color));
static_assert(offsetof(Theme, category_colors) == 42 * sizeof(Color));
static_assert(offsetof(Theme, dark) == (42 + FILE_CATEGORY_COUNT) * sizeof(Color));

// The relative luminance and the contrast ratio of two colours, as WCAG 2 defines them.
double luminance(Color c) {
    const auto channel = [](unsigned v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((c >> 16) & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) +
           0.0722 * channel(c & 0xFF);
}
double contrast(Color a, Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The three text colours stay readable on every surface they are drawn on, in the order of their
// importance, and the other foregrounds stand out from what they are drawn on.
TEST(BuildPalette, TextIsReadableOnEverySurface) {
    for (bool dark : {false, true}) {
        const Theme t = build_palette(dark);
        const Color surfaces[] = {t.background,   t.card,   t.tree_card,    t.row_hover,
                                  t.row_selected, t.button, t.button_hover, t.column_hover};
        for (Color surface : surfaces) {
            const double primary = contrast(t.text, surface);
            const double secondary = contrast(t.text_secondary, surface);
            const double tertiary = contrast(t.text_tertiary, surface);
            EXPECT_GE(primary, 7.0) << std::hex << surface << " dark " << dark;
            EXPECT_GE(secondary, 4.0) << std::hex << surface << " dark " << dark;
            EXPECT_GE(tertiary, 2.5) << std::hex << surface << " dark " << dark;
            EXPECT_GT(primary, secondary);
            EXPECT_GT(secondary, tertiary);
        }
        EXPECT_GE(contrast(t.accent_text, t.accent), 4.4) << dark;
        EXPECT_GE(contrast(t.accent_text, t.accent_hover), 4.4) << dark;
        EXPECT_GE(contrast(t.notice_text, t.notice_fill), 4.5) << dark;
        // A disabled label is legible, and plainly weaker than an enabled one.
        EXPECT_GE(contrast(t.button_disabled_text, t.button_disabled), 2.0) << dark;
        EXPECT_LT(contrast(t.button_disabled_text, t.button_disabled), contrast(t.text, t.button) / 2)
            << dark;
        for (Color cell : t.cell_colors) EXPECT_GE(contrast(t.cell_name, cell), 2.5) << std::hex << cell;
        EXPECT_GE(contrast(t.cell_name, t.cell_other), 2.5) << dark;
    }
}

// A category's label is read on its colour, and no two categories share one, in either theme; the colour
// is the category's own, not a treemap position's.
TEST(BuildPalette, CategoryColoursAreDistinctAndCarryReadableLabels) {
    for (bool dark : {false, true}) {
        const Theme t = build_palette(dark);
        std::set<Color> seen;
        for (std::size_t c = 0; c < FILE_CATEGORY_COUNT; ++c) {
            const Color fill = category_color(t, static_cast<FileCategory>(c));
            EXPECT_GE(contrast(t.cell_name, fill), 4.5) << std::hex << fill << " dark " << dark;
            EXPECT_GE(contrast(t.cell_detail, fill), 4.5) << std::hex << fill << " dark " << dark;
            EXPECT_NE(fill, t.card);
            seen.insert(fill);
        }
        EXPECT_EQ(seen.size(), FILE_CATEGORY_COUNT) << dark;
    }
}

// Each state is told apart from the one it replaces, and the treemap's colours from each other.
TEST(BuildPalette, StatesAndTreemapCellsHaveDistinctColours) {
    for (bool dark : {false, true}) {
        const Theme t = build_palette(dark);
        EXPECT_EQ(t.dark, dark);
        const std::pair<Color, Color> differing[] = {
            {t.row_hover, t.tree_card},       {t.row_hover, t.card},        {t.row_selected, t.row_hover},
            {t.row_selected, t.card},         {t.button_hover, t.button},   {t.accent_hover, t.accent},
            {t.button_disabled, t.button},    {t.column_hover, t.card},     {t.support_hover, t.background},
            {t.scroll_thumb, t.scroll_track}, {t.border, t.background},     {t.border, t.card},
            {t.card, t.background},           {t.progress_track, t.accent},
        };
        for (const auto& [a, b] : differing) EXPECT_NE(a, b) << std::hex << a << " dark " << dark;
        std::set<Color> cells(t.cell_colors.begin(), t.cell_colors.end());
        cells.insert(t.cell_other);
        EXPECT_EQ(cells.size(), TREEMAP_COLOR_COUNT + 1) << dark;
    }
    EXPECT_LT(luminance(build_palette(true).background), luminance(build_palette(false).background));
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
}  // namespace vesk::ui
