#include "ui/window_restore.h"

#include <algorithm>

namespace vesk::ui {
namespace {

// One axis: a span of `length` (at least `least`, at most the area) moved to start inside the area.
void fit_span(std::int64_t start, std::int64_t length, std::int64_t least, std::int64_t area_start,
              std::int64_t area_end, std::int32_t& out_start, std::int32_t& out_end) {
    const std::int64_t area = std::max<std::int64_t>(area_end - area_start, 1);
    length = std::clamp<std::int64_t>(std::max(length, least), 1, area);
    start = std::clamp<std::int64_t>(start, area_start, area_start + area - length);
    out_start = static_cast<std::int32_t>(start);
    out_end = static_cast<std::int32_t>(start + length);
}

}  // namespace

Rect clamp_to_work_area(const Rect& saved, const Rect& work_area, std::int32_t least_width,
                        std::int32_t least_height) {
    Rect r;
    fit_span(saved.left, std::int64_t{saved.right} - saved.left, least_width, work_area.left, work_area.right,
             r.left, r.right);
    fit_span(saved.top, std::int64_t{saved.bottom} - saved.top, least_height, work_area.top, work_area.bottom,
             r.top, r.bottom);
    return r;
}

}  // namespace vesk::ui
