#pragma once
// Scroll offsets of the two row panes, in pixels from the first row.

#include <cstdint>

#include "core/geometry.h"

namespace vesk {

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

// The one way the panes' offsets change. A new offset slides other rows under a pointer that did not
// move, so the hover is dropped until the mouse reports where it is; an unchanged offset keeps it.
// Returns whether the offset changed.
bool set_tree_scroll(AppState& state, std::int32_t offset) noexcept;
bool set_list_scroll(AppState& state, std::int32_t offset) noexcept;

}  // namespace vesk
