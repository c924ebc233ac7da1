#pragma once
// Scroll offsets of the two row panes, in pixels from the first row.

#include <cstdint>
#include <optional>

#include "core/geometry.h"
#include "ui/layout.h"

namespace vesk::ui {

struct AppState;

// How far the rows can scroll: the rows' total height minus the visible height, never below 0.
// Saturates to the 32-bit range however many rows there are.
std::int32_t max_scroll(std::uint64_t row_count, std::int32_t row_height, const Rect& rows) noexcept;

// The offset that shows row `index` whole, moving as little as possible, clamped to
// [0, max_scroll(row_count, ...)].
std::int32_t scroll_into_view(std::uint64_t index, std::uint64_t row_count, std::int32_t row_height,
                              const Rect& rows, std::int32_t scroll) noexcept;

// `scroll` limited to [0, max_scroll].
std::int32_t clamp_scroll(std::int32_t scroll, std::uint64_t row_count, std::int32_t row_height,
                          const Rect& rows) noexcept;

// The rows of a pane as its rectangle shows them at an offset: the offset clamped as clamp_scroll does,
// the rows that reach into the view and where each one is. Painting and hit testing both read a pane
// through this, so a row is clicked where it is drawn.
struct VisibleRows {
    Rect rect;  // the pane's rows
    std::int32_t row_height = 1;
    std::uint64_t count = 0;
    std::int32_t scroll = 0;   // the clamped offset
    std::uint64_t first = 0;   // the first row that reaches into the view
    std::uint64_t end = 0;     // one past the last; equal to `first` when no row is in view
    std::int64_t content = 0;  // the height of all the rows, saturated

    // Client y of the top edge of `row`, saturated.
    std::int64_t top_of(std::uint64_t row) const noexcept;
    // The row under client y; nothing outside the view or below the last row.
    std::optional<std::uint64_t> row_at(std::int64_t y) const noexcept;
    // The rows are taller than the view, so the pane shows a scrollbar.
    bool overflows() const noexcept;

    friend bool operator==(const VisibleRows&, const VisibleRows&) = default;
};

// `count` rows of `row_height` in `rows` at the stored offset `scroll`. A row height below 1 shows no row.
VisibleRows visible_rows(std::uint64_t count, std::int32_t row_height, const Rect& rows,
                         std::int32_t scroll) noexcept;
// The folder tree's and the folder list's rows in `layout`, computed for `state`.
VisibleRows visible_tree_rows(const AppState& state, const Layout& layout) noexcept;
VisibleRows visible_list_rows(const AppState& state, const Layout& layout) noexcept;

// The one way the panes' offsets change. A new offset slides other rows under a pointer that did not
// move, so the hover is dropped until the mouse reports where it is; an unchanged offset keeps it.
// Returns whether the offset changed.
bool set_tree_scroll(AppState& state, std::int32_t offset) noexcept;
bool set_list_scroll(AppState& state, std::int32_t offset) noexcept;

}  // namespace vesk::ui
