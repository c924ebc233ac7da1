/*
 * Turns mouse and keyboard messages into changes of AppState and calls on the window. Moves,
 * presses and double clicks build a layout from the current state, offer the point to the pane
 * grips first and only then act on what hit_test finds. Keys pass through on_key_down in a fixed
 * order, from the views and the shortcuts down to the list or the tree, whichever list_has_focus
 * names. The stored mouse position lets a scroll work out the hover again without a new mouse
 * message.
 */
#include "ui/input.h"

#include <algorithm>
#include <cmath>

#include "ui/commands.h"
#include "ui/folder_views.h"
#include "ui/hit_test.h"
#include "ui/item_menu.h"
#include "ui/keyboard.h"
#include "ui/layout.h"
#include "ui/pane_drag.h"
#include "ui/scan_lifecycle.h"
#include "ui/scroll.h"
#include "ui/unreadable.h"

namespace vesk::ui {
namespace {

// Computed anew on each call, so call it after the state changes that the layout should show.
Layout current_layout(const AppState& state) {
    return compute_layout(state, state.client_width, state.client_height);
}

// The list selection when it points at a row; an index past the rows counts as none.
std::optional<std::uint64_t> list_selection_in_range(const AppState& state) {
    if (state.list_selection && *state.list_selection < state.list_rows.size()) return state.list_selection;
    return std::nullopt;
}

// Does not check the index: list_key passes a row below list_rows.size(). The focus flag is left
// alone.
void select_list_row(AppState& state, WindowHost& host, std::uint64_t index) {
    state.list_selection = index;
    ensure_list_row_visible(state, index);
    host.invalidate();
}

// A cell of the treemap was chosen: its row is scrolled into the list's view.
void show_list_row(AppState& state, WindowHost& host, std::uint64_t index) {
    const std::int32_t before = state.list_scroll;
    ensure_list_row_visible(state, index);
    // With the scroll offset unchanged the same row still lies under the pointer, so the hover
    // stays right; a changed selection was already invalidated by on_left_button_down.
    if (state.list_scroll == before) return;
    state.hover = hit_test(state, current_layout(state), state.mouse_x, state.mouse_y);
    host.invalidate();
}

// The index must be below tree_rows.size(), which tree_key ensures by returning early when there
// are no rows. The focus goes to the tree before select_folder runs.
void select_tree_row(AppState& state, WindowHost& host, std::size_t index) {
    state.list_has_focus = false;
    select_folder(state, host, state.tree_rows[index].node);
}

void switch_focus(AppState& state, WindowHost& host) {
    state.list_has_focus = !state.list_has_focus;
    if (state.list_has_focus) {
        // Arriving in the list without a usable selection takes the first row, so that the arrow
        // keys have a place to start from. An empty list is left as it is.
        if (!list_selection_in_range(state) && !state.list_rows.empty()) {
            state.list_selection = 0;
            ensure_list_row_visible(state, 0);
        }
    } else if (state.tree_selection) {
        ensure_tree_node_visible(state, *state.tree_selection);
    }
    host.invalidate();
}

void list_key(AppState& state, WindowHost& host, std::uint32_t key) {
    const std::uint64_t n = state.list_rows.size();
    if (n == 0) return;
    const auto selected = list_selection_in_range(state);
    const Layout layout = current_layout(state);
    const std::int64_t height =
        std::max<std::int64_t>(0, std::int64_t{layout.list_rows.bottom} - layout.list_rows.top);
    // The number of whole rows that fit in the view, at least 1 so that the page keys still move
    // in a very low window: 300 pixels with rows of 28 give 10.
    const auto page =
        static_cast<std::uint64_t>(std::max<std::int64_t>(1, height / list_row_height(state.dpi)));

    std::uint64_t target = 0;
    switch (key) {
        case KEY_ENTER:
            if (selected) {
                state.list_has_focus = true;
                open_list_row(state, host, *selected);
            }
            return;
        case KEY_PAGE_UP:
            // The indexes are unsigned, so the comparison must come before the subtraction: from
            // row 4 with a page of 10 the target is 0, where 4 - 10 would wrap to a huge number.
            target = selected && *selected >= page ? *selected - page : 0;
            break;
        case KEY_PAGE_DOWN:
            // Capped at the last row: with 25 rows, row 20 and a page of 10 give min(30, 24) = 24.
            target = selected ? std::min(*selected + std::min(page, n), n - 1) : 0;
            break;
        case KEY_END:
            target = n - 1;
            break;
        case KEY_HOME:
            target = 0;
            break;
        case KEY_UP:
            // Without a selection Up starts from the last row and Down from the first; neither
            // wraps around at the ends.
            target = selected ? (*selected == 0 ? 0 : *selected - 1) : n - 1;
            break;
        case KEY_DOWN:
            target = selected ? std::min(*selected + 1, n - 1) : 0;
            break;
        default:
            return;
    }
    select_list_row(state, host, target);
}

void tree_key(AppState& state, WindowHost& host, std::uint32_t key) {
    const std::size_t n = state.tree_rows.size();
    if (n == 0) return;
    // When the selected node has no row, g stays 0: Enter, Space, Left and Right then work on the
    // first row, while Up and Down look at found and start from the last or the first.
    std::size_t g = 0;
    bool found = false;
    if (state.tree_selection) {
        for (std::size_t i = 0; i < n; ++i) {
            if (state.tree_rows[i].node == *state.tree_selection) {
                g = i;
                found = true;
                break;
            }
        }
    }
    // A copy, so that row.node stays usable even if a call below rebuilds tree_rows.
    const TreeRow row = state.tree_rows[g];
    switch (key) {
        case KEY_SPACE:
        case KEY_ENTER:
            select_tree_row(state, host, g);
            return;
        case KEY_END:
            select_tree_row(state, host, n - 1);
            return;
        case KEY_HOME:
            select_tree_row(state, host, 0);
            return;
        case KEY_LEFT:
            // Left first closes an open folder; on a closed or childless one it moves to the
            // parent. A node without a parent stays where it is.
            if (row.has_children && state.expanded.contains(row.node)) {
                collapse(state, host, row.node);
            } else if (const Node* node = state.tree ? state.tree->node(row.node) : nullptr;
                       node && node->parent()) {
                state.list_has_focus = false;
                select_folder(state, host, *node->parent());
            }
            return;
        case KEY_UP:
            select_tree_row(state, host, found ? (g == 0 ? 0 : g - 1) : n - 1);
            return;
        case KEY_RIGHT:
            if (!row.has_children) return;
            // Right opens a closed folder first. Pressed again it steps to the first child, which
            // is the next row if that row lies deeper.
            if (!state.expanded.contains(row.node))
                expand(state, host, row.node);
            else if (g + 1 < n && state.tree_rows[g + 1].depth > row.depth)
                select_tree_row(state, host, g + 1);
            return;
        case KEY_DOWN:
            select_tree_row(state, host, found ? std::min(g + 1, n - 1) : 0);
            return;
        default:
            return;
    }
}

// The new offset of a pane after a wheel turn of `notches`: three rows a notch.
std::int32_t wheel_scroll(double notches, std::int32_t scroll, std::uint64_t rows, std::int32_t row_height,
                          const Rect& rect) {
    // A wheel turned away from the user gives a positive delta and moves towards the top, hence
    // the subtraction below: one notch with rows of 20 pixels is 60, so an offset of 100 becomes
    // 40 and an offset of 50 is clamped to 0.
    const std::int64_t step = round_saturated(notches * (static_cast<double>(row_height) * 3));
    const std::int64_t top = max_scroll(rows, row_height, rect);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{scroll} - step, 0, top));
}

}  // namespace

MousePoint mouse_point_from_lparam(std::uint64_t lparam) noexcept {
    // The cast to a signed 16-bit type restores the sign: 0xFFF60014 has the low word 20 and the
    // high word 0xFFF6, which gives (20, -10) and not (20, 65526).
    return {static_cast<std::int16_t>(static_cast<std::uint16_t>(lparam & 0xFFFF)),
            static_cast<std::int16_t>(static_cast<std::uint16_t>((lparam >> 16) & 0xFFFF))};
}

std::int32_t wheel_delta_from_wparam(std::uint64_t wparam) noexcept {
    // A high word of 0xFF88 becomes -120, one notch towards the user.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((wparam >> 16) & 0xFFFF));
}

void on_set_cursor(const AppState& state, WindowSurface& window) {
    if (const auto cursor = grip_cursor(state)) return window.set_cursor(*cursor);
    window.set_cursor(state.hover == HitTarget::nothing() ? CursorKind::Arrow : CursorKind::Hand);
}

void on_mouse_move(AppState& state, WindowSurface& window, std::int32_t x, std::int32_t y) {
    state.mouse_x = x;
    state.mouse_y = y;
    const Layout layout = current_layout(state);
    // A move that drag_grip handles ends here, so the hover target and the cursor are not touched
    // further down.
    if (drag_grip(state, window, layout, x, y)) return;
    const bool on_grip = state.pane_drag.hover.kind != GripKind::None;
    // A grip under the pointer takes precedence: nothing beneath it may be hovered, because a
    // press is offered to the grips first as well.
    const HitTarget target = on_grip ? HitTarget::nothing() : hit_test(state, layout, x, y);
    if (!(target == state.hover)) {
        state.hover = target;
        window.invalidate();
    }
    on_set_cursor(state, window);
    // A leave request is used up by one leave message. The flag keeps it from being repeated on
    // every move, and on_mouse_leave clears it; after a failed request it stays false, so the next
    // move tries again.
    if (!state.leave_tracking && window.track_mouse_leave()) state.leave_tracking = true;
}

void on_mouse_leave(AppState& state, WindowSurface& window) {
    state.leave_tracking = false;
    // While a grip is pressed it keeps its hover, even though the pointer has left the window.
    if (state.pane_drag.pressed.kind == GripKind::None && state.pane_drag.hover.kind != GripKind::None) {
        state.pane_drag.hover = {};
        window.invalidate();
    }
    if (!(state.hover == HitTarget::nothing())) {
        state.hover = HitTarget::nothing();
        window.invalidate();
    }
}

void on_left_button_down(AppState& state, WindowHost& host, std::int32_t x, std::int32_t y) {
    // Stored for hit tests that have no message point of their own, such as the one in
    // show_list_row after a scroll.
    state.mouse_x = x;
    state.mouse_y = y;
    state.views.filter_focused = false;  // a click anywhere but on the filter box takes its keyboard
    const Layout layout = current_layout(state);
    if (press_grip(state, host, layout, x, y)) return;
    const HitTarget target = hit_test(state, layout, x, y);
    switch (target.kind) {
        case HitKind::Nothing:
            return;
        case HitKind::Button: {
            const auto id = static_cast<ButtonId>(target.id);
            if (button_enabled(state, id)) run_command(state, host, id);
            return;
        }
        case HitKind::ColumnHeader:
            set_sort(state, host, static_cast<ListColumn>(target.id));
            return;
        case HitKind::ViewControl:
            on_view_control(state, host, target.id);
            return;
        case HitKind::UnreadableCount:
            show_unreadable_folders(state, host);
            return;
        case HitKind::ListRow:
        case HitKind::TreemapCell:
        case HitKind::SmallerItems:
            state.list_has_focus = true;
            if (state.list_selection != target.index) {
                state.list_selection = target.index;
                host.invalidate();
            }
            // A treemap cell can stand for a row outside the list's view, whereas a clicked list
            // row is already in it.
            if (target.kind != HitKind::ListRow) show_list_row(state, host, target.index);
            return;
        case HitKind::WelcomeEntry:
            open_welcome_entry(state, host, layout, target.index);
            return;
        case HitKind::TreeRow: {
            if (target.index >= state.tree_rows.size()) return;
            const TreeRow row = state.tree_rows[target.index];
            // A press on the expander only opens or closes the folder and returns before the focus
            // moves or select_folder runs.
            if (row.has_children &&
                tree_row_geometry(state.dpi, layout.tree_rows, row.depth).in_expander(x)) {
                if (state.expanded.contains(row.node))
                    collapse(state, host, row.node);
                else
                    expand(state, host, row.node);
                return;
            }
            state.list_has_focus = false;
            select_folder(state, host, row.node);
            return;
        }
    }
}

void on_left_button_double_click(AppState& state, WindowHost& host, std::int32_t x, std::int32_t y) {
    const Layout layout = current_layout(state);
    if (double_click_grip(state, host, layout, x, y)) return;
    const HitTarget target = hit_test(state, layout, x, y);
    // The second press of a quick pair arrives here and not in on_left_button_down, so a double
    // click on a button does not run its command twice. The aggregate treemap cell also falls to
    // the default, as it names no single item to open.
    switch (target.kind) {
        case HitKind::ListRow:
        case HitKind::TreemapCell:
            state.list_has_focus = true;
            if (state.list_selection != target.index) {
                state.list_selection = target.index;
                host.invalidate();
            }
            open_list_row(state, host, target.index);
            return;
        case HitKind::TreeRow: {
            if (target.index >= state.tree_rows.size()) return;
            const TreeRow row = state.tree_rows[target.index];
            state.list_has_focus = false;
            // Opens but does not close: the first press may have opened the folder through its
            // expander, and a toggle here would shut it again.
            if (row.has_children && !state.expanded.contains(row.node)) expand(state, host, row.node);
            select_folder(state, host, row.node);
            return;
        }
        default:
            return;
    }
}

void on_left_button_up(AppState& state, WindowSurface& window) {
    release_grip(state, window);
}

void on_capture_lost(AppState& state, WindowSurface& window) {
    release_grip(state, window);
}

void on_right_button_up(AppState& state, WindowHost& host, std::int32_t x, std::int32_t y) {
    if (!shows_results(state)) return;
    // The list rows, the treemap and the toolbar never overlap, so the full hit test finds the same row
    // as looking at the list and then the treemap alone.
    const HitTarget target = hit_test(state, current_layout(state), x, y);
    if (target.kind == HitKind::TreeRow) return show_tree_row_menu(state, host, target.index, x, y);
    if (target.kind != HitKind::ListRow && target.kind != HitKind::TreemapCell) return;
    // show_context_menu is given a point but no row, so the row must be selected first. The tree's
    // menu gets its row index instead, and the selection is not set for it here.
    state.list_selection = target.index;
    state.list_has_focus = true;
    host.invalidate();
    show_context_menu(state, host, x, y);
}

void on_mouse_wheel(AppState& state, WindowHost& host, std::int32_t delta, std::int32_t x, std::int32_t y) {
    if (delta == 0 || !shows_results(state)) return;
    const Layout layout = current_layout(state);
    // Floating-point division keeps the partial turns of fine wheels and touchpads: a delta of 30
    // is 0.25 notches, which integer division would drop.
    const double notches = delta / WHEEL_NOTCH;
    if (layout.tree_card.contains(x, y)) {
        const std::int32_t scroll = wheel_scroll(notches, state.tree_scroll, state.tree_rows.size(),
                                                 tree_row_height(state.dpi), layout.tree_rows);
        if (!set_tree_scroll(state, scroll)) return;
    } else if (layout.list_card.left <= x &&
               x < std::max(layout.list_card.right, layout.treemap_card.right) && layout.header.bottom <= y &&
               y < layout.status.top) {
        // The pointer may be over the treemap as well: the whole band between header and status
        // line, up to the farther right edge of the two cards, scrolls the list.
        const std::int32_t scroll = wheel_scroll(notches, state.list_scroll, state.list_rows.size(),
                                                 list_row_height(state.dpi), layout.list_rows);
        if (!set_list_scroll(state, scroll)) return;
    } else {
        return;
    }
    // The wheel is turned under the pointer: the row that slid under it is hovered at once.
    state.hover = hit_test(state, layout, state.mouse_x, state.mouse_y);
    host.invalidate();
}

// The order of the tests matters. views_key_down sees each key first, so a key it consumes does
// not reach the shortcuts. What stands before the shows_results test can act in other modes too;
// what follows it needs results on screen.
void on_key_down(AppState& state, WindowHost& host, std::uint32_t key, bool ctrl, bool shift) {
    if (views_key_down(state, host, key, ctrl)) return;
    // Must come before the plain Enter test, which in Idle mode would open a welcome entry
    // instead.
    if (key == KEY_ENTER && ctrl) return run_command(state, host, ButtonId::Reveal);
    if (key == KEY_ESCAPE) return request_stop(state, host);
    if (key == KEY_O && ctrl) return run_command(state, host, ButtonId::ScanFolder);
    if (key == KEY_R && ctrl) return rescan(state, host);
    if (key == KEY_F1) return run_command(state, host, ButtonId::Support);
    if (key == KEY_F5) return rescan(state, host);
    if (key == KEY_C && ctrl) return copy_selected_path(state, host);
    if (key == KEY_ENTER && effective_mode(state) == ViewMode::Idle)
        return open_welcome_entry_by_key(state, host, current_layout(state));
    if ((key == KEY_UP || key == KEY_DOWN) && effective_mode(state) == ViewMode::Idle) {
        (void)move_welcome_focus(state, host, current_layout(state), key == KEY_UP ? -1 : 1);
        return;
    }
    if (!shows_results(state)) return;
    if (key == KEY_TAB) return switch_focus(state, host);
    // Keys taken here do not reach list_key or tree_key, so a binding added there can be hidden by
    // this call.
    if (on_navigation_key(state, host, key, shift)) return;
    if (key == KEY_DELETE) {
        // With the focus in the tree Delete does nothing; the key still ends here.
        if (state.list_has_focus) run_command(state, host, ButtonId::Recycle);
        return;
    }
    if (state.list_has_focus)
        list_key(state, host, key);
    else
        tree_key(state, host, key);
}

void on_alt_enter(AppState& state, WindowHost& host) {
    show_selected_properties(state, host);
}

}  // namespace vesk::ui
