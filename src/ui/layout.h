#pragma once
// The rectangles of every region, button and column of the current view, from the client size, the DPI
// and a few facts of the state. Pure; recomputed for every paint, hit test and scroll, never stored, so
// what is drawn and what is clicked cannot disagree.

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "ui/buttons.h"
#include "ui/hit_target.h"
#include "ui/pane_sizes.h"
#include "ui/view_mode.h"
#include "ui/welcome_entries.h"

namespace vesk::ui {

struct AppState;

struct ButtonRect {
    Rect rect;
    ButtonId id = ButtonId::ScanFolder;

    friend bool operator==(const ButtonRect&, const ButtonRect&) = default;
};

// A field the current view does not use is all zeros.
struct Layout {
    std::vector<ButtonRect> header_buttons;         // Results: buttons 0 to 4
    std::vector<ButtonRect> welcome_buttons;        // Idle: 0, 5 and, with a system drive label, 6
    std::vector<WelcomeEntryRect> welcome_entries;  // Idle: the drives and recent folders below them
    Rect status;
    Rect support;
    Rect header;
    Rect header_separator;
    Rect welcome_icon;
    Rect welcome_title;
    Rect welcome_subtitle;
    Rect welcome_tagline;
    Rect welcome_notice;
    Rect welcome_hint;
    Rect welcome_footer;
    Rect scan_icon;
    Rect scan_title;
    Rect scan_path;
    Rect scan_counts;
    Rect scan_detail;
    Rect scan_progress;
    Rect scan_stop;
    Rect tree_card;
    Rect tree_rows;
    Rect list_card;
    Rect list_header;
    Rect list_rows;
    Rect column_name;
    Rect column_size;
    Rect column_percent;
    Rect column_items;
    Rect column_change;  // zero without a previous scan to compare with
    Rect treemap_card;
    Rect treemap_header;
    Rect treemap_area;
    std::int32_t width = 1;  // client size used, each at least 1
    std::int32_t height = 1;
    std::uint32_t dpi = 48;          // at least 48
    ViewMode mode = ViewMode::Idle;  // the effective mode

    friend bool operator==(const Layout&, const Layout&) = default;
};

// The facts of the state that the layout depends on.
struct LayoutInput {
    ViewMode mode = ViewMode::Idle;
    bool has_tree = false;
    bool has_notice = false;
    bool has_drive_label = false;
    std::uint32_t dpi = 96;
    bool has_changes = false;  // a previous scan of the root is known: the Change column is shown
    PaneSizes panes = {};      // what the user dragged the panes and columns to
    WelcomeEntryCounts welcome_entries{};
};

LayoutInput layout_input(const AppState& state) noexcept;

// Client sizes below 2 count as 1 and sizes past the 32-bit range saturate; every coordinate saturates.
Layout compute_layout(const LayoutInput& input, std::int64_t width, std::int64_t height);
Layout compute_layout(const AppState& state, std::int64_t width, std::int64_t height);

// Whether a button acts in the state's effective mode; painting draws it enabled exactly then.
bool button_enabled(const AppState& state, ButtonId id) noexcept;

std::int32_t tree_row_height(std::uint32_t dpi) noexcept;
std::int32_t list_row_height(std::uint32_t dpi) noexcept;

// The header cell of a column of the folder list.
const Rect& column_rect(const Layout& layout, ListColumn column) noexcept;

// Where the parts of a tree row sit across the pane, in client x: the row is drawn from this and a
// click toggles the row where this puts the expander box, so the two cannot drift apart.
struct TreeRowGeometry {
    std::int64_t expander_left = 0;   // the row's content starts with the expander box,
    std::int64_t expander_right = 0;  // which ends (exclusive) where the folder icon begins
    std::int64_t triangle_x = 0;      // the centre of the disclosure triangle inside the box
    std::int64_t name_left = 0;       // after the icon
    std::int64_t size_left = 0;       // the size, right-aligned up to size_right; none when
    std::int64_t size_right = 0;      // size_left == size_right (no room beside the name)

    bool in_expander(std::int64_t x) const noexcept { return expander_left <= x && x < expander_right; }
};

// The row at `depth` in the pane's rows `rows`. The indent stops growing where the name would have less
// than TREE_NAME_MIN_WIDTH (at 96 DPI) beside the size, so a deep folder's name never vanishes: rows
// deeper than that are drawn at the deepest indent that fits.
inline constexpr std::int32_t TREE_NAME_MIN_WIDTH = 48;
TreeRowGeometry tree_row_geometry(std::uint32_t dpi, const Rect& rows, std::uint64_t depth) noexcept;

}  // namespace vesk::ui
