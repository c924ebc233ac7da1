/*
 * Chooses the main window's size and position within a work area. The client size is settled
 * first, the callback turns it into an outer size, and an overflow is taken off the client once
 * before the outer size is centred.
 */
#include "ui/placement.h"

#include <algorithm>

#include "ui/scale.h"

namespace vesk::ui {

WindowPlacement initial_placement(const Rect& work_area, std::uint32_t dpi, const FrameAdjust& adjust) {
    const auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const std::int32_t area_w = clamp32(std::max<std::int64_t>(work_area.width(), 1));
    const std::int32_t area_h = clamp32(std::max<std::int64_t>(work_area.height(), 1));
    const auto s = [dpi](double v) { return scale(v, dpi); };

    WindowPlacement p;
    // At 96 DPI a work area 1920 wide gives 1060, one of 1000 gives 968, and one of 780 gives 760,
    // since the lower bound beats the margin of 32.
    p.client_width =
        std::max({std::min(s(1060), clamp32(std::int64_t{area_w} - s(32))), std::min(s(760), area_w), 1});
    p.client_height =
        std::max({std::min(s(720), clamp32(std::int64_t{area_h} - s(32))), std::min(s(520), area_h), 1});

    const auto outer = [&] {
        const OuterSize o = adjust(p.client_width, p.client_height);
        p.outer_width = std::max(o.width, 1);
        p.outer_height = std::max(o.height, 1);
    };
    outer();
    if (p.outer_width > area_w || p.outer_height > area_h) {
        const std::int32_t over_x = std::max(p.outer_width - area_w, 0);
        const std::int32_t over_y = std::max(p.outer_height - area_h, 0);
        // Only the overflow is removed, and not below 560 by 400 at 96 DPI; a client already
        // smaller than that keeps its size.
        p.client_width = std::max({p.client_width - over_x, std::min(s(560), p.client_width), 1});
        p.client_height = std::max({p.client_height - over_y, std::min(s(400), p.client_height), 1});
        outer();  // used even if it still does not fit
    }
    // A window larger than the area starts at its left or top edge instead of at a negative
    // offset.
    p.x = clamp32(std::int64_t{work_area.left} + std::max((area_w - p.outer_width) / 2, 0));
    p.y = clamp32(std::int64_t{work_area.top} + std::max((area_h - p.outer_height) / 2, 0));
    return p;
}

}  // namespace vesk::ui
