/*
 * Computes where the parts of progress bars, buttons, arrows, treemap tiles and the status line
 * go, without drawing anything. The functions share no state, and each result depends only on its
 * arguments. Where a part does not fit, a function either shrinks it, pins it to an edge or
 * returns nothing.
 */
#include "platform_win/paint/paint_geometry.h"

#include <algorithm>
#include <cmath>

#include "ui/scale.h"
#include "ui/scrollbars.h"

namespace vesk::paint {

using ui::scale;

namespace {

std::int64_t round_to_int(double v) noexcept {
    // NaN and huge values are dealt with before the cast, because converting a double outside the
    // integer's range is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<std::int64_t>(std::round(std::clamp(v, -9.0e15, 9.0e15)));
}

}  // namespace

std::int32_t activity_track_radius(const Rect& bar) noexcept {
    const std::int64_t h = std::max<std::int64_t>(bar.height(), 0);
    // Half the height, but at least 1: a height of 20 gives 10, and a height of 0 or 1 gives 1.
    return static_cast<std::int32_t>(std::min<std::int64_t>(h / 2 + (h < 2 ? 1 : 0), INT32_MAX));
}

std::optional<ActivitySegment> activity_segment(const Rect& bar, std::uint64_t elapsed_ms,
                                                std::uint32_t dpi) noexcept {
    if (bar.empty()) return std::nullopt;
    const std::int64_t w = bar.width();
    const std::int64_t h = bar.height();
    const std::int64_t most = w >= 4 ? w - 2 : 1;
    // The lower bound is itself capped at `most`, since clamp needs its bounds in order. A bar 200
    // wide gets a segment of 60; one 10 wide, with a scaled minimum of 18, gets 8.
    const std::int64_t length = std::clamp(round_to_int(static_cast<double>(w) * 0.3),
                                           std::min<std::int64_t>(scale(18, dpi), most), most);

    // The remainder is taken on integers, so the phase stays exact however long the scan has run.
    const double phase = static_cast<double>(elapsed_ms % ACTIVITY_PERIOD_MS) / ACTIVITY_PERIOD_MS;
    const double triangle = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
    // Goes from 0 to 1 and back in each period, slowing at both ends: phase 0.125 gives triangle
    // 0.25 and eased 0.15625.
    const double eased = triangle * triangle * (3 - 2 * triangle);
    // Travel leaves one pixel free at either end: width 200 and length 60 give offsets from 0 to
    // 138, so the segment ends at 199 at the latest.
    const std::int64_t offset =
        round_to_int(static_cast<double>(std::max<std::int64_t>(w - 2 - length, 0)) * eased);

    ActivitySegment out;
    out.rect = ordered_rect(bar.left + offset + 1, bar.top + 1, bar.left + offset + length + 1,
                            std::int64_t{bar.bottom} - 1);
    out.radius = h < 3 ? 1 : static_cast<std::int32_t>(std::max<std::int64_t>((h - 2) / 2, 1));
    return out;
}

std::int32_t button_content_left(const Rect& button, std::int64_t content_width, std::uint32_t dpi) noexcept {
    const std::int64_t inset = scale(4, dpi);
    const std::int64_t centred =
        button.left + (std::max<std::int64_t>(button.width(), 0) - content_width) / 2;
    const std::int64_t low = button.left + inset;
    // Content wider than the button pulls this bound down to `low`, so it starts at the inset and
    // overruns on the right. For a button from 0 to 100 with inset 4, content of 73 starts at 13
    // and content of 120 at 4.
    const std::int64_t high = std::max(low, std::int64_t{button.right} - inset - content_width);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::clamp(centred, low, high), INT32_MIN, INT32_MAX));
}

std::optional<Rect> scrollbar_thumb(const Rect& track, std::int64_t content, std::int64_t view,
                                    std::int64_t scroll, std::uint32_t dpi) noexcept {
    return ui::scrollbar_thumb(track, content, view, scroll, dpi);  // where input finds it too
}

std::array<Point, 3> disclosure_triangle(std::int32_t cx, std::int32_t cy, bool expanded,
                                         std::uint32_t dpi) noexcept {
    // For a unit of 8 the offsets are 3.68, 1.6 and 2.56 before rounding. The tip points down when
    // expanded and right when collapsed.
    const double unit = scale(8, dpi);
    const std::int32_t a = round_saturated(0.46 * unit);
    const std::int32_t b = round_saturated(0.2 * unit);
    const std::int32_t c = round_saturated(0.32 * unit);
    if (expanded) return {Point{cx - a, cy - b}, Point{cx + a, cy - b}, Point{cx, cy + c}};
    return {Point{cx - b, cy - a}, Point{cx + c, cy}, Point{cx - b, cy + a}};
}

std::optional<std::array<Point, 3>> sort_arrow(const Rect& cell, std::int64_t label_width, bool right_aligned,
                                               bool descending, std::uint32_t dpi) noexcept {
    const std::int64_t aw = scale(8, dpi);
    const std::int64_t gap = scale(5, dpi);
    // The arrow sits on the inner side of the label. In a cell from 0 to 100 with label 40, gap 5
    // and arrow 8, it starts at 47 when right-aligned and at 45 otherwise.
    const std::int64_t ax =
        right_aligned ? cell.right - label_width - gap - aw : cell.left + label_width + gap;
    // An arrow that would cross the cell's edge is left out altogether, not cut.
    if (ax < cell.left || ax + aw > cell.right) return std::nullopt;
    const auto x = static_cast<std::int32_t>(ax);
    const auto w = static_cast<std::int32_t>(aw);
    const auto mid = static_cast<std::int32_t>(cell.top + cell.height() / 2);
    const std::int32_t d = scale(5, dpi) / 2;
    if (descending) return std::array{Point{x, mid - d}, Point{x + w / 2, mid + d}, Point{x + w, mid - d}};
    return std::array{Point{x, mid + d}, Point{x + w / 2, mid - d}, Point{x + w, mid + d}};
}

std::optional<TreemapTile> treemap_tile(const Rect& cell, std::uint32_t dpi) noexcept {
    // Each tile gives up this margin on all four sides, so neighbours are separated by twice as
    // much.
    const std::int64_t g = std::max(scale(1, dpi), 1);
    const std::int64_t l = cell.left + g, t = cell.top + g, r = cell.right - g, b = cell.bottom - g;
    const std::int64_t w = r - l, h = b - t;
    if (w <= 1 || h <= 1) return std::nullopt;

    TreemapTile tile;
    tile.fill = ordered_rect(l, t, r, b);
    // At most half the shorter side, so the corners cannot overlap: a 6 by 40 tile with a scaled
    // radius of 5 gets 3.
    const std::int64_t radius =
        std::max<std::int64_t>(std::min({std::int64_t{scale(5, dpi)}, w / 2, h / 2}), 1);
    tile.radius = static_cast<std::int32_t>(radius);

    const std::int64_t inset = std::max(scale(2, dpi), 1);
    const std::int64_t pen = std::max(scale(2, dpi), 2);
    // With inset 2 and pen 2, both sides must exceed 6 pixels for an inset outline; smaller tiles
    // are outlined along their own edge.
    if (pen + 2 * inset < w && pen + 2 * inset < h) {
        tile.outline = ordered_rect(l + inset, t + inset, std::max(l + inset, r - inset),
                                    std::max(t + inset, b - inset));
        tile.outline_radius = static_cast<std::int32_t>(std::max<std::int64_t>(radius - inset, 1));
        tile.outline_width = static_cast<std::int32_t>(pen);
    } else {
        tile.outline = tile.fill;
        tile.outline_radius = tile.radius;
        tile.outline_width = 2;
    }

    const std::int64_t pad_x = scale(7, dpi), pad_y = scale(5, dpi), line = scale(15, dpi);
    tile.name = w >= scale(52, dpi) && h >= scale(26, dpi);
    // The detail line needs the name above it plus more room: with unscaled limits, a 60 by 50
    // tile shows its name only.
    tile.detail = tile.name && h >= scale(45, dpi) && w >= scale(64, dpi);
    if (tile.name) {
        const std::int64_t right = std::max(l + pad_x, r - pad_x);
        tile.name_rect = ordered_rect(l + pad_x, t + pad_y, right, t + pad_y + line);
        const std::int64_t y = t + pad_y + line + scale(1, dpi);
        if (tile.detail) tile.detail_rect = ordered_rect(l + pad_x, y, right, y + line);
    }
    return tile;
}

std::int32_t status_split(const Rect& status) noexcept {
    return static_cast<std::int32_t>(status.left + std::max<std::int64_t>(status.width(), 0) * 55 / 100);
}

}  // namespace vesk::paint
