#pragma once
// The sizes the user gave the panes and the folder list's columns by dragging, in pixels at 96 DPI so
// they mean the same on every monitor. Plain data with defaults, to be kept between runs; the layout
// keeps every pane and column above its minimum whatever is stored here.

#include <cstdint>

namespace vesk::ui {

struct PaneSizes {
    std::int32_t tree_width = 0;   // the folder tree's card; 0: the layout's share of the window
    std::int32_t list_height = 0;  // the folder list's card; 0: the layout's share of the column
    // The list's columns but Name, which takes what is left.
    std::int32_t size_width = 104;
    std::int32_t change_width = 104;
    std::int32_t percent_width = 102;
    std::int32_t items_width = 74;

    friend bool operator==(const PaneSizes&, const PaneSizes&) = default;
};

// The smallest sizes dragging leaves, at 96 DPI; a window too small for them shrinks the panes anyway.
inline constexpr std::int32_t MIN_TREE_WIDTH = 160;
inline constexpr std::int32_t MIN_RIGHT_WIDTH = 300;  // the list and treemap column
inline constexpr std::int32_t MIN_LIST_HEIGHT = 100;
inline constexpr std::int32_t MIN_TREEMAP_HEIGHT = 80;
inline constexpr std::int32_t MIN_COLUMN_WIDTH = 44;
inline constexpr std::int32_t MIN_NAME_WIDTH = 96;

}  // namespace vesk::ui
