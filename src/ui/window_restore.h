#pragma once
// Where a remembered window rectangle goes on the monitors there are now.

#include <cstdint>

#include "core/geometry.h"

namespace vesk::ui {

// The rectangle `saved` moved and, where it is larger, shrunk so that it lies inside `work_area` (the
// work area of the monitor nearest to it). Never smaller than `least` while the area has room for it.
Rect clamp_to_work_area(const Rect& saved, const Rect& work_area, std::int32_t least_width,
                        std::int32_t least_height);

}  // namespace vesk::ui
