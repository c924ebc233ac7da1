/*
 * Converts between row numbers and pixels for the two scrolling panes: how far a pane can scroll,
 * which rows an offset shows, and which row a y coordinate hits. The offsets live in AppState and
 * are stored as given; visible_rows clamps a copy when it builds a VisibleRows, so an offset left
 * too large by a shorter list or a taller window does no harm to what is read. Heights are worked
 * out in saturating 64-bit arithmetic by rows_extent and narrowed to 32 bits only as offsets.
 */
#include "ui/scroll.h"

#include <algorithm>
#include <limits>

#include "ui/app_state.h"

namespace vesk::ui {

namespace {

using i64 = std::int64_t;
constexpr i64 I64_MAX = std::numeric_limits<i64>::max();
constexpr i64 I32_MAX = std::numeric_limits<std::int32_t>::max();

// n × h for a non-negative h, saturated to the 64-bit signed range.
i64 rows_extent(std::uint64_t n, std::int32_t row_height) noexcept {
    if (row_height <= 0 || n == 0) return 0;
    const auto h = static_cast<std::uint64_t>(row_height);
    // Dividing first tells whether n * h would pass the limit, before the multiplication could
    // wrap.
    if (n > static_cast<std::uint64_t>(I64_MAX) / h) return I64_MAX;
    return static_cast<i64>(n * h);
}

std::int32_t to_i32(i64 v) noexcept {
    return static_cast<std::int32_t>(std::clamp<i64>(v, 0, I32_MAX));
}

bool set_scroll(AppState& state, std::int32_t& scroll, std::int32_t offset) noexcept {
    if (scroll == offset) return false;
    scroll = offset;
    state.hover = HitTarget::nothing();
    return true;
}

}  // namespace

bool set_tree_scroll(AppState& state, std::int32_t offset) noexcept {
    return set_scroll(state, state.tree_scroll, offset);
}

bool set_list_scroll(AppState& state, std::int32_t offset) noexcept {
    return set_scroll(state, state.list_scroll, offset);
}

std::int32_t max_scroll(std::uint64_t row_count, std::int32_t row_height, const Rect& rows) noexcept {
    const i64 view = std::max<i64>(rows.height(), 0);
    // The offset stops at the 32-bit maximum, which rows 20 pixels high reach at about 107 million
    // rows.
    return to_i32(std::max<i64>(rows_extent(row_count, row_height) - view, 0));
}

std::int32_t clamp_scroll(std::int32_t scroll, std::uint64_t row_count, std::int32_t row_height,
                          const Rect& rows) noexcept {
    return std::clamp(scroll, 0, max_scroll(row_count, row_height, rows));
}

VisibleRows visible_rows(std::uint64_t count, std::int32_t row_height, const Rect& rows,
                         std::int32_t scroll) noexcept {
    VisibleRows out;
    out.rect = rows;
    out.row_height = row_height;
    out.count = count;
    // Leaves first, end, scroll and content at 0, and keeps the divisions below from dividing by
    // zero.
    if (row_height <= 0) return out;
    out.scroll = clamp_scroll(scroll, count, row_height, rows);
    out.content = rows_extent(count, row_height);
    const auto h = static_cast<std::uint64_t>(row_height);
    const auto s = static_cast<std::uint64_t>(out.scroll);
    // With 100 rows of 20 pixels, a view of 50 and scroll 30, first is 30 / 20 = 1 and end is 79 /
    // 20 + 1 = 4, so rows 1 to 3 show.
    out.first = std::min(s / h, count);
    const i64 view = std::max<i64>(rows.height(), 0);
    // The last row that reaches into the view is the one holding its bottom pixel, s + view − 1.
    out.end = view == 0 ? out.first : std::min((s + static_cast<std::uint64_t>(view) - 1) / h + 1, count);
    out.end = std::max(out.end, out.first);
    return out;
}

std::int64_t VisibleRows::top_of(std::uint64_t row) const noexcept {
    // Far enough from the 64-bit ends that adding the rectangle's top and the offset cannot overflow.
    const i64 below_row_0 = std::min(rows_extent(row, row_height), I64_MAX / 2);
    return std::int64_t{rect.top} - scroll + below_row_0;
}

std::optional<std::uint64_t> VisibleRows::row_at(std::int64_t y) const noexcept {
    if (row_height <= 0 || y < rect.top || y >= rect.bottom) return std::nullopt;
    // The inverse of top_of: with the top at 100, scroll 30 and rows of 20, y 115 gives 45 / 20 =
    // row 2, which starts at 110.
    const auto row = static_cast<std::uint64_t>((y - rect.top + scroll) / row_height);
    if (row >= count) return std::nullopt;
    return row;
}

bool VisibleRows::overflows() const noexcept {
    return content > std::max<i64>(rect.height(), 0);
}

VisibleRows visible_tree_rows(const AppState& state, const Layout& layout) noexcept {
    return visible_rows(state.tree_rows.size(), tree_row_height(layout.dpi), layout.tree_rows,
                        state.tree_scroll);
}

VisibleRows visible_list_rows(const AppState& state, const Layout& layout) noexcept {
    return visible_rows(state.list_rows.size(), list_row_height(layout.dpi), layout.list_rows,
                        state.list_scroll);
}

std::int32_t scroll_into_view(std::uint64_t index, std::uint64_t row_count, std::int32_t row_height,
                              const Rect& rows, std::int32_t scroll) noexcept {
    const i64 view = std::max<i64>(rows.height(), 0);
    const i64 row_top = rows_extent(index, row_height);
    // The largest index is not incremented, as it would wrap to 0 and put the row's bottom above
    // its top.
    const i64 row_bottom =
        rows_extent(index == std::numeric_limits<std::uint64_t>::max() ? index : index + 1, row_height);
    i64 wanted = scroll;
    if (row_top < scroll) {
        wanted = row_top;
    } else if (view + scroll < row_bottom) {
        // Aligns the row's bottom with the view's: row 3 of 20-pixel rows ends at 80, so a view of
        // 50 at offset 0 moves to 30.
        wanted = row_bottom - view;
    }
    return static_cast<std::int32_t>(std::clamp<i64>(wanted, 0, max_scroll(row_count, row_height, rows)));
}

}  // namespace vesk::ui
