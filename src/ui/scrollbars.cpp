/*
 * Works out the scrollbars' rectangles, drag offsets and colours from the layout and the scroll
 * figures passed in, keeping no state of its own. The track comes first: the grip is built around
 * it and the thumb is placed inside it. thumb_drag_scroll reverses the thumb's placement, so both
 * must use the same track, content, view and dpi.
 */
#include "ui/scrollbars.h"

#include <algorithm>
#include <cmath>

#include "ui/scale.h"

namespace vesk::ui {
namespace {

using i64 = std::int64_t;

i64 round_i64(double v) noexcept {
    return static_cast<i64>(std::llround(v));
}

// Takes 64-bit edges so that the callers' sums cannot overflow, then clamps them. A pane too small
// for its margins gives a rectangle of zero width or height, not an inverted one.
Rect ordered(i64 left, i64 top, i64 right, i64 bottom) noexcept {
    const auto c = [](i64 v) { return static_cast<std::int32_t>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); };
    return Rect{c(left), c(top), c(std::max(left, right)), c(std::max(top, bottom))};
}

// Each colour channel moved the fraction t from a towards b.
Color mix(Color a, Color b, double t) noexcept {
    Color out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<Color>(std::clamp<i64>(round_i64(ca + (cb - ca) * t), 0, 255)) << shift;
    }
    return out;
}

}  // namespace

Rect scrollbar_track(const Layout& layout, ScrollPane pane, bool wide) noexcept {
    const std::uint32_t dpi = layout.dpi;
    // Only the left edge moves when the bar widens; the right edge stays put.
    const i64 grow = wide ? scale(4, dpi) : 0;
    if (pane == ScrollPane::Tree) {
        const Rect& rows = layout.tree_rows;
        return ordered(i64{rows.right} - scale(7, dpi) - grow, i64{rows.top} + scale(2, dpi),
                       i64{rows.right} - scale(3, dpi), i64{rows.bottom} - scale(2, dpi));
    }
    // The list's bar is placed sideways from its card's edge, but its height follows the rows.
    const Rect& rows = layout.list_rows;
    const i64 top = i64{rows.top} + scale(2, dpi);
    return ordered(i64{layout.list_card.right} - scale(9, dpi) - grow, top,
                   i64{layout.list_card.right} - scale(5, dpi),
                   std::max(top, i64{rows.bottom} - scale(3, dpi)));
}

Rect scrollbar_grip(const Layout& layout, ScrollPane pane) noexcept {
    // Uses the thin track whatever is drawn, so the grip does not change size as the bar widens
    // under the pointer.
    const Rect track = scrollbar_track(layout, pane, false);
    if (track.empty()) return {};
    const std::uint32_t dpi = layout.dpi;
    return ordered(i64{track.left} - scale(7, dpi), track.top, i64{track.right} + scale(3, dpi),
                   track.bottom);
}

std::optional<Rect> scrollbar_thumb(const Rect& track, std::int64_t content, std::int64_t view,
                                    std::int64_t scroll, std::uint32_t dpi) noexcept {
    if (track.empty() || view >= content || content <= 0) return std::nullopt;
    view = std::max<i64>(view, 0);
    // At least 1 after the check above, so it can divide below.
    const i64 range = content - view;
    const i64 s = std::clamp<i64>(scroll, 0, range);
    const i64 track_h = track.height();
    // A track of 200 with content 2000 and view 500 gives a length of 50. The lower bound is cut
    // to the track's height because std::clamp needs its bounds in order.
    const i64 length = std::clamp(
        round_i64(static_cast<double>(view) * static_cast<double>(track_h) / static_cast<double>(content)),
        std::min<i64>(scale(26, dpi), track_h), track_h);
    // Scroll 0 puts the thumb at the track's top and the full range puts its end at the bottom. In
    // the example above, scroll 750 of 1500 moves it 75 of the 150 spare pixels.
    const i64 top = track.top + round_i64(static_cast<double>(s) *
                                          static_cast<double>(std::max<i64>(track_h - length, 0)) /
                                          static_cast<double>(range));
    return ordered(track.left, top, track.right, top + length);
}

std::int32_t thumb_drag_scroll(const Rect& track, std::int64_t content, std::int64_t view,
                               std::int32_t start_scroll, std::int64_t moved, std::uint32_t dpi) noexcept {
    // Only the thumb's height is needed, and that does not depend on the scroll offset, so 0 will
    // do.
    const std::optional<Rect> thumb = scrollbar_thumb(track, content, view, 0, dpi);
    if (!thumb) return 0;
    const i64 range = content - std::max<i64>(view, 0);
    const i64 travel = i64{track.height()} - thumb->height();
    // A thumb that fills the track has no room to move: the offset is kept, and the division below
    // is avoided.
    if (travel <= 0) return static_cast<std::int32_t>(std::clamp<i64>(start_scroll, 0, range));
    const i64 scroll = i64{start_scroll} + round_i64(static_cast<double>(moved) * static_cast<double>(range) /
                                                     static_cast<double>(travel));
    // The range may exceed 32 bits, so the result is limited to both.
    return static_cast<std::int32_t>(std::clamp<i64>(scroll, 0, std::min<i64>(range, INT32_MAX)));
}

std::int32_t scroll_page(const VisibleRows& rows) noexcept {
    const i64 h = std::max(rows.row_height, 1);
    // A view of 50 with rows of 20 pages by 40, so the row cut off at the bottom is shown whole
    // next.
    const i64 fit = std::max<i64>(rows.rect.height() / h, 1);
    return static_cast<std::int32_t>(std::min<i64>(fit * h, INT32_MAX));
}

ScrollbarLook scrollbar_look(const Theme& theme, bool hovered, bool pressed) noexcept {
    if (pressed) return {theme.scroll_track, mix(theme.scroll_thumb, theme.text, 0.45)};
    if (hovered) return {theme.scroll_track, mix(theme.scroll_thumb, theme.text, 0.22)};
    return {theme.scroll_track, theme.scroll_thumb};
}

}  // namespace vesk::ui
