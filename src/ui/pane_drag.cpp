/*
 * Turns mouse presses, moves and releases into new scroll offsets and pane sizes. grip_at decides
 * what is under a point; press_grip keeps that grip, the point and the value it had in
 * state.pane_drag; drag_grip works out new values from that record until release_grip clears it.
 * Sizes are measured in the layout's pixels but stored in state.panes at 96 DPI, so after a size
 * changes the layout is computed afresh and both scroll offsets are clamped to it.
 */
#include "ui/pane_drag.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "ui/app_state.h"
#include "ui/scale.h"
#include "ui/scrollbars.h"

namespace vesk::ui {
namespace {

using i64 = std::int64_t;

// Computed from the state as it is now, so a size just written to state.panes already counts; the
// layout handed to the callers was made before that.
Layout layout_of(const AppState& state) {
    return compute_layout(state, state.client_width, state.client_height);
}

// Physical pixels back to pixels at 96 DPI, at least 1.
std::int32_t design_size(i64 pixels, std::uint32_t dpi) noexcept {
    const double v = static_cast<double>(pixels) * DESIGN_DPI / effective_dpi(dpi);
    // The floor of 1 matters for the panes: a stored 0 means the layout's own share, so a pane
    // dragged to nothing must not store it. 300 pixels at 144 DPI give 300 × 96 / 144 = 200.
    return static_cast<std::int32_t>(std::clamp<i64>(std::llround(v), 1, INT32_MAX));
}

bool is_scrollbar(GripKind kind) noexcept {
    return kind == GripKind::TreeScrollbar || kind == GripKind::ListScrollbar;
}

// Whatever is not the tree's scrollbar counts as the list's, so ask only for a kind that
// is_scrollbar accepts.
ScrollPane pane_of(GripKind kind) noexcept {
    return kind == GripKind::TreeScrollbar ? ScrollPane::Tree : ScrollPane::List;
}

VisibleRows rows_of(const AppState& state, const Layout& layout, ScrollPane pane) noexcept {
    return pane == ScrollPane::Tree ? visible_tree_rows(state, layout) : visible_list_rows(state, layout);
}

bool set_pane_scroll(AppState& state, ScrollPane pane, std::int32_t offset) noexcept {
    return pane == ScrollPane::Tree ? set_tree_scroll(state, offset) : set_list_scroll(state, offset);
}

// The fixed columns of the list, whose left edges can be dragged.
constexpr std::array<ListColumn, 4> FIXED_COLUMNS = {ListColumn::Size, ListColumn::Change,
                                                     ListColumn::PercentOfParent, ListColumn::Items};

// Returns a reference into `sizes`, so the same lookup serves for writing a width and for reading
// a default. Items falls under the default case.
std::int32_t& stored_width(PaneSizes& sizes, ListColumn column) noexcept {
    switch (column) {
        case ListColumn::Size:
            return sizes.size_width;
        case ListColumn::Change:
            return sizes.change_width;
        case ListColumn::PercentOfParent:
            return sizes.percent_width;
        default:
            return sizes.items_width;
    }
}

// The widest `column` can be made while the others keep their widths and Name its minimum.
i64 widest_column(const Layout& layout, ListColumn column) noexcept {
    const i64 span = i64{layout.column_items.right} - layout.column_name.left;
    i64 others = 0;
    for (ListColumn c : FIXED_COLUMNS)
        if (c != column) others += column_rect(layout, c).width();
    // At 96 DPI, with 600 pixels from Name's left to Items' right and the other columns at 104,
    // 102 and 74, Size can grow to 600 - 280 - 96 = 224.
    return span - others - scale(MIN_NAME_WIDTH, layout.dpi);
}

// Needs a held grip, with start_x, start_y and start_value set by press_grip. New values come from
// the whole distance since the press, not from the last move, so rounding does not add up and the
// grip returns to its place when the pointer does.
void drag_to(AppState& state, const Layout& layout, std::int32_t x, std::int32_t y) {
    PaneDrag& d = state.pane_drag;
    const std::uint32_t dpi = layout.dpi;
    switch (d.pressed.kind) {
        case GripKind::TreeScrollbar:
        case GripKind::ListScrollbar: {
            const ScrollPane pane = pane_of(d.pressed.kind);
            const VisibleRows rows = rows_of(state, layout, pane);
            const std::int32_t scroll =
                thumb_drag_scroll(scrollbar_track(layout, pane, false), rows.content, rows.rect.height(),
                                  d.start_value, i64{y} - d.start_y, dpi);
            set_pane_scroll(state, pane, scroll);
            return;
        }
        case GripKind::TreeSplitter: {
            // The wanted width has to be in the state before layout_of can limit it, hence the two
            // writes to one field. The sum is made in 64 bits so that extreme coordinates cannot
            // overflow it.
            state.panes.tree_width = design_size(i64{d.start_value} + x - d.start_x, dpi);
            // What the layout made of it, so that the stored width is one the window can show.
            state.panes.tree_width = design_size(layout_of(state).tree_card.width(), dpi);
            return;
        }
        case GripKind::ListSplitter: {
            // Works as for the tree's width, but along y: moving down makes the list taller at the
            // treemap's expense.
            state.panes.list_height = design_size(i64{d.start_value} + y - d.start_y, dpi);
            state.panes.list_height = design_size(layout_of(state).list_card.height(), dpi);
            return;
        }
        case GripKind::ColumnEdge: {
            // The columns right of Name keep to the right end: the edge follows the pointer and the
            // column right of it takes the difference.
            const i64 wanted = i64{d.start_value} - (i64{x} - d.start_x);
            // Moving left widens: a column of 104 pixels whose edge goes 20 to the left wants 124.
            // The minimum is applied last, so it wins when the window is so narrow that
            // widest_column falls below it.
            const i64 width = std::max<i64>(std::min(wanted, widest_column(layout, d.pressed.column)),
                                            scale(MIN_COLUMN_WIDTH, dpi));
            stored_width(state.panes, d.pressed.column) = design_size(width, dpi);
            return;
        }
        case GripKind::None:
            return;
    }
}

}  // namespace

Rect tree_splitter(const Layout& layout) noexcept {
    if (layout.mode != ViewMode::Results || layout.tree_card.empty()) return {};
    const Rect& tree = layout.tree_card;
    // Without a gap between the cards there is nothing to take hold of, and the rectangle would
    // have no width or be inverted.
    if (layout.list_card.left <= tree.right) return {};
    return Rect{tree.right, tree.top, layout.list_card.left, tree.bottom};
}

Rect list_splitter(const Layout& layout) noexcept {
    if (layout.mode != ViewMode::Results || layout.list_card.empty()) return {};
    const Rect& list = layout.list_card;
    if (layout.treemap_card.top <= list.bottom) return {};
    return Rect{list.left, list.bottom, list.right, layout.treemap_card.top};
}

// The first match wins: scrollbars, then splitters, then column edges. Presses, double clicks and
// hovering all ask here, so they agree on what lies under the pointer.
Grip grip_at(const AppState& state, const Layout& layout, std::int64_t x, std::int64_t y) noexcept {
    if (layout.mode != ViewMode::Results) return {};
    for (const ScrollPane pane : {ScrollPane::Tree, ScrollPane::List}) {
        if (!scrollbar_grip(layout, pane).contains(x, y)) continue;
        // A pane whose rows all fit has no grip here, and the point is still tried against the
        // splitters and column edges.
        if (!rows_of(state, layout, pane).overflows()) continue;
        return {pane == ScrollPane::Tree ? GripKind::TreeScrollbar : GripKind::ListScrollbar};
    }
    if (tree_splitter(layout).contains(x, y)) return {GripKind::TreeSplitter};
    if (list_splitter(layout).contains(x, y)) return {GripKind::ListSplitter};
    const Rect& header = layout.list_header;
    if (header.top <= y && y < header.bottom) {
        const i64 reach = scale(4, layout.dpi);
        std::optional<ListColumn> nearest;
        // Starts one past the reach so that an edge exactly at the limit still counts. Of two
        // edges equally near, the one earlier in FIXED_COLUMNS is kept.
        i64 best = reach + 1;
        for (ListColumn c : FIXED_COLUMNS) {
            const Rect& cell = column_rect(layout, c);
            if (cell.width() <= 0) continue;
            const i64 distance = std::llabs(x - cell.left);
            if (distance <= reach && distance < best) {
                best = distance;
                nearest = c;
            }
        }
        if (nearest) return {GripKind::ColumnEdge, *nearest};
    }
    return {};
}

std::optional<CursorKind> grip_cursor(const AppState& state) noexcept {
    // What is held goes before what is hovered, so the cursor keeps its shape when the pointer
    // runs off a splitter during a drag.
    const Grip& g =
        state.pane_drag.pressed.kind != GripKind::None ? state.pane_drag.pressed : state.pane_drag.hover;
    switch (g.kind) {
        case GripKind::TreeSplitter:
        case GripKind::ColumnEdge:
            return CursorKind::SizeWE;
        case GripKind::ListSplitter:
            return CursorKind::SizeNS;
        case GripKind::TreeScrollbar:
        case GripKind::ListScrollbar:
            return CursorKind::Arrow;
        case GripKind::None:
            break;
    }
    return std::nullopt;
}

bool drag_grip(AppState& state, WindowSurface& window, const Layout& layout, std::int32_t x, std::int32_t y) {
    PaneDrag& d = state.pane_drag;
    if (d.pressed.kind != GripKind::None) {
        // Kept to compare with the outcome: a move that ends in the same sizes and offsets, as
        // when dragging on past a limit, asks for no repaint.
        const std::int32_t tree_scroll = state.tree_scroll, list_scroll = state.list_scroll;
        const PaneSizes before = state.panes;
        drag_to(state, layout, x, y);
        if (state.panes != before) {
            // The rows' rectangles moved: the offsets are kept within what the new sizes can scroll.
            const Layout now = layout_of(state);
            set_tree_scroll(state, clamp_scroll(state.tree_scroll, state.tree_rows.size(),
                                                tree_row_height(state.dpi), now.tree_rows));
            set_list_scroll(state, clamp_scroll(state.list_scroll, state.list_rows.size(),
                                                list_row_height(state.dpi), now.list_rows));
        }
        if (state.panes != before || state.tree_scroll != tree_scroll || state.list_scroll != list_scroll)
            window.invalidate();
        if (const auto cursor = grip_cursor(state)) window.set_cursor(*cursor);
        return true;
    }
    const Grip under = grip_at(state, layout, x, y);
    if (!(under == d.hover)) {
        d.hover = under;
        window.invalidate();
    }
    return false;
}

// Fills in the start values that drag_to counts from. `pressed` is set only at the end, so a click
// on the track, which returns earlier, pages once and starts no drag.
bool press_grip(AppState& state, WindowSurface& window, const Layout& layout, std::int32_t x,
                std::int32_t y) {
    const Grip grip = grip_at(state, layout, x, y);
    PaneDrag& d = state.pane_drag;
    d.hover = grip;
    if (grip.kind == GripKind::None) return false;
    d.start_x = x;
    d.start_y = y;
    if (is_scrollbar(grip.kind)) {
        const ScrollPane pane = pane_of(grip.kind);
        const VisibleRows rows = rows_of(state, layout, pane);
        const std::optional<Rect> thumb = scrollbar_thumb(scrollbar_track(layout, pane, false), rows.content,
                                                          rows.rect.height(), rows.scroll, layout.dpi);
        // No thumb to hold, but the press was on the scrollbar and still counts as taken.
        if (!thumb) return true;
        if (y < thumb->top || y >= thumb->bottom) {
            // The track pages toward the pointer.
            const i64 page = scroll_page(rows);
            // One page from the current offset, clamped on the next lines: at offset 100 with a
            // page of 300, a click above the thumb gives -200 and so 0.
            const i64 to = y < thumb->top ? i64{rows.scroll} - page : i64{rows.scroll} + page;
            const std::int32_t top = max_scroll(rows.count, rows.row_height, rows.rect);
            if (set_pane_scroll(state, pane, static_cast<std::int32_t>(std::clamp<i64>(to, 0, top))))
                window.invalidate();
            return true;
        }
        d.start_value = rows.scroll;
    } else if (grip.kind == GripKind::TreeSplitter) {
        d.start_value = layout.tree_card.width();
    } else if (grip.kind == GripKind::ListSplitter) {
        d.start_value = layout.list_card.height();
    } else {
        d.start_value = column_rect(layout, grip.column).width();
    }
    // From here moves go to the drag. The hover is cleared so that no item stays highlighted
    // meanwhile, and the capture lasts until release_grip gives it back.
    d.pressed = grip;
    state.hover = HitTarget::nothing();
    window.capture_mouse();
    window.invalidate();
    return true;
}

bool double_click_grip(AppState& state, WindowSurface& window, const Layout& layout, std::int32_t x,
                       std::int32_t y) {
    const Grip grip = grip_at(state, layout, x, y);
    // A fresh PaneSizes holds the defaults: 0 for the two panes, which hands the size back to the
    // layout, and fixed widths such as 104 for Size.
    PaneSizes defaults;
    switch (grip.kind) {
        case GripKind::None:
            return false;
        case GripKind::TreeScrollbar:
        case GripKind::ListScrollbar:
            // The second click of a quick pair on the track thus pages again.
            return press_grip(state, window, layout, x, y);
        case GripKind::TreeSplitter:
            state.panes.tree_width = defaults.tree_width;
            break;
        case GripKind::ListSplitter:
            state.panes.list_height = defaults.list_height;
            break;
        case GripKind::ColumnEdge:
            stored_width(state.panes, grip.column) = stored_width(defaults, grip.column);
            break;
    }
    // The reset may have made a pane taller, leaving less to scroll, so both offsets are clamped
    // to the new rectangles.
    const Layout now = layout_of(state);
    set_tree_scroll(state, clamp_scroll(state.tree_scroll, state.tree_rows.size(), tree_row_height(state.dpi),
                                        now.tree_rows));
    set_list_scroll(state, clamp_scroll(state.list_scroll, state.list_rows.size(), list_row_height(state.dpi),
                                        now.list_rows));
    window.invalidate();
    return true;
}

void release_grip(AppState& state, WindowSurface& window) {
    PaneDrag& d = state.pane_drag;
    if (d.pressed.kind == GripKind::None) return;
    // Cleared before the mouse is released: should losing the capture lead back here, the check
    // above finds nothing held and returns. The sizes and offsets reached by the drag stay.
    d.pressed = {};
    window.release_mouse();
    window.invalidate();
}

}  // namespace vesk::ui
