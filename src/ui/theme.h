#pragma once
// The window's colours: a light and a dark palette of 42 entries and a colour per file category. Colours are
// 0x00RRGGBB; only the drawing primitives turn them into GDI colour values.

#include <array>
#include <cstdint>

#include "core/file_stats.h"

namespace vesk::ui {

using Color = std::uint32_t;

inline constexpr std::size_t TREEMAP_COLOR_COUNT = 8;

struct Theme {
    Color background;
    Color tree_card;
    Color card;
    Color border;
    Color text;
    Color text_secondary;
    Color text_tertiary;
    Color row_hover;
    Color row_selected;
    Color accent;
    Color accent_hover;
    Color accent_text;
    Color notice_text;
    Color notice_fill;
    Color button;
    Color button_hover;
    Color button_border;
    Color button_disabled;
    Color button_disabled_border;
    Color button_disabled_text;
    Color column_hover;
    Color scroll_track;
    Color scroll_thumb;
    Color folder_body;
    Color folder_tab;
    Color file_fill;
    Color file_outline;
    Color heart;
    Color support_hover;
    Color progress_track;
    std::array<Color, TREEMAP_COLOR_COUNT> cell_colors;  // indexed by a cell's order modulo 8
    Color cell_other;                                    // the "smaller items" cell
    Color cell_name;
    Color cell_detail;
    Color cell_selected_outline;
    // By FileCategory: the category's rows and cells. The labels on them (cell_name, cell_detail) read
    // at a contrast of 4.5:1 or more.
    std::array<Color, FILE_CATEGORY_COUNT> category_colors;
    bool dark;

    friend constexpr bool operator==(const Theme&, const Theme&) = default;
};

// The palette of the light (dark = false) or dark variant.
Theme build_palette(bool dark) noexcept;

constexpr Color category_color(const Theme& theme, FileCategory category) noexcept {
    const auto i = static_cast<std::size_t>(category);
    return i < FILE_CATEGORY_COUNT ? theme.category_colors[i] : theme.cell_other;
}

// The colour of the treemap cell at position `order` among the cells of one layout.
constexpr Color cell_color(const Theme& theme, std::uint64_t order) noexcept {
    return theme.cell_colors[order % TREEMAP_COLOR_COUNT];
}

}  // namespace vesk::ui
