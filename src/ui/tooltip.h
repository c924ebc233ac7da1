#pragma once
// The tooltip of what the mouse rests on: a treemap cell always, a tree or list row when its name is
// cut off by an ellipsis. Drawn by the window itself beside the pointer, so it needs no tooltip
// window and looks the same everywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "ui/font_metrics.h"

namespace vesk::ui {

struct AppState;
struct Layout;

struct Tooltip {
    std::vector<std::string> lines;  // the full name, its size and share, its path; escaped
    // Shown only when `clipped_name` does not fit `name_width` pixels in the font `name_font`: the row
    // draws it there with an ellipsis. Without a width the tooltip is always shown.
    std::string clipped_name;
    std::optional<std::int64_t> name_width;
    FontRole name_font = FontRole::Body;
    std::int32_t x = 0;  // the pointer, in client pixels
    std::int32_t y = 0;
};

// The tooltip for the hovered target at the stored mouse position; nothing over anything else.
std::optional<Tooltip> hover_tooltip(const AppState& state, const Layout& layout);

// Where a tooltip of `width` × `height` goes for a pointer at (x, y): below and right of it, moved
// inside `client` where it would leave it (above the pointer when there is no room below).
Rect tooltip_rect(std::int32_t x, std::int32_t y, std::int64_t width, std::int64_t height, const Rect& client,
                  std::uint32_t dpi) noexcept;

}  // namespace vesk::ui
