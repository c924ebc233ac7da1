#pragma once
// Taking hold of the window's panes with the mouse: the scrollbars' thumbs and tracks, the splitters
// between the cards and the edges between the list's column headers. Window thread only.

#include <cstdint>
#include <optional>

#include "core/geometry.h"
#include "ui/hit_target.h"
#include "ui/layout.h"
#include "ui/window_host.h"

namespace vesk::ui {

struct AppState;

enum class GripKind : std::uint8_t {
    None,
    TreeScrollbar,
    ListScrollbar,
    TreeSplitter,  // between the folder tree and the cards on its right
    ListSplitter,  // between the folder list and the treemap
    ColumnEdge,    // the left edge of `column` in the list's header
};

struct Grip {
    GripKind kind = GripKind::None;
    ListColumn column = ListColumn::Name;  // ColumnEdge only

    friend bool operator==(const Grip&, const Grip&) = default;
};

// What the mouse holds or is over. Reset with the rest of the pointer's state; it refers to no node.
struct PaneDrag {
    Grip hover;    // under the pointer
    Grip pressed;  // held since a press on it; None when nothing is dragged
    std::int32_t start_x = 0;
    std::int32_t start_y = 0;
    std::int32_t start_value = 0;  // the scroll offset or the size in pixels when the press began
};

// The splitters: the gap between the tree card and the list and treemap cards, and the gap between
// the list card and the treemap card. Empty outside Results.
Rect tree_splitter(const Layout& layout) noexcept;
Rect list_splitter(const Layout& layout) noexcept;

// The grip under a point of the Results view: a scrollbar only where the pane overflows, a column
// edge only for a column that is shown.
Grip grip_at(const AppState& state, const Layout& layout, std::int64_t x, std::int64_t y) noexcept;

// The cursor over or while dragging a grip; nothing when no grip is involved.
std::optional<CursorKind> grip_cursor(const AppState& state) noexcept;

// A pointer move: drags what is held (true), or else notes the grip under the pointer (false, and
// invalidates when that changed).
bool drag_grip(AppState& state, WindowSurface& window, const Layout& layout, std::int32_t x, std::int32_t y);
// A press: takes hold of a grip under the point (true); a click on a scrollbar's track pages toward it.
bool press_grip(AppState& state, WindowSurface& window, const Layout& layout, std::int32_t x, std::int32_t y);
// A double click: a splitter or a column edge goes back to its default size, a scrollbar takes it as a
// press (true); anything else is not a grip's (false).
bool double_click_grip(AppState& state, WindowSurface& window, const Layout& layout, std::int32_t x,
                       std::int32_t y);
// The button was let go, or the window lost the mouse: lets go of what is held.
void release_grip(AppState& state, WindowSurface& window);

}  // namespace vesk::ui
