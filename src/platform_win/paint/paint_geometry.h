#pragma once
// Where the painted shapes go inside the rectangles of the layout: the pure arithmetic of the frame, the
// panes and the treemap, kept apart from the GDI calls so it can be checked number by number. Free of
// Windows headers.

#include <array>
#include <cstdint>
#include <optional>

#include "core/geometry.h"
#include "platform_win/paint_rules/paint_types.h"

namespace vesk::paint {

// The moving segment of the scan's activity bar: left to right and back once every 1.7 s, slowing at the
// ends. Nothing for an empty bar.
inline constexpr std::uint64_t ACTIVITY_PERIOD_MS = 1700;
struct ActivitySegment {
    Rect rect;
    std::int32_t radius = 1;
};
std::optional<ActivitySegment> activity_segment(const Rect& bar, std::uint64_t elapsed_ms,
                                                std::uint32_t dpi) noexcept;
// The corner radius of the bar's track.
std::int32_t activity_track_radius(const Rect& bar) noexcept;

// The left edge of a button's glyph-and-label block of `content_width` pixels: centred, but kept inside the
// button's inset.
std::int32_t button_content_left(const Rect& button, std::int64_t content_width, std::uint32_t dpi) noexcept;

// The thumb of a scrollbar in `track` for rows `content` pixels high seen through `view` pixels at
// `scroll`; nothing when the track is empty or everything is in view.
std::optional<Rect> scrollbar_thumb(const Rect& track, std::int64_t content, std::int64_t view,
                                    std::int64_t scroll, std::uint32_t dpi) noexcept;

// The disclosure triangle of a tree row centred on (cx, cy): pointing down when expanded, right otherwise.
std::array<Point, 3> disclosure_triangle(std::int32_t cx, std::int32_t cy, bool expanded,
                                         std::uint32_t dpi) noexcept;

// The sort arrow beside a column label `label_width` pixels wide; nothing when it does not fit the cell.
std::optional<std::array<Point, 3>> sort_arrow(const Rect& cell, std::int64_t label_width, bool right_aligned,
                                               bool descending, std::uint32_t dpi) noexcept;

// One treemap tile inside the rectangle its cell was laid out in.
struct TreemapTile {
    Rect fill;  // the cell inset so neighbours keep a gap
    std::int32_t radius = 1;
    Rect outline;  // the selection outline, when the cell is the selected row
    std::int32_t outline_radius = 1;
    std::int32_t outline_width = 2;
    bool name = false;    // room for the name line
    bool detail = false;  // and for the size line below it
    Rect name_rect;
    Rect detail_rect;
};
// Nothing for a cell too small to show.
std::optional<TreemapTile> treemap_tile(const Rect& cell, std::uint32_t dpi) noexcept;

// The 55 % of the status line that hold the message, the rest the path of the folder in view.
std::int32_t status_split(const Rect& status) noexcept;

// A rectangle with its right (or bottom) edge moved up to its left (or top) edge where it would cross it.
constexpr Rect ordered_rect(std::int64_t left, std::int64_t top, std::int64_t right,
                            std::int64_t bottom) noexcept {
    auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    return Rect{clamp32(left), clamp32(top), clamp32(right < left ? left : right),
                clamp32(bottom < top ? top : bottom)};
}

}  // namespace vesk::paint
