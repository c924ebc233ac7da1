#pragma once
// Where the main window opens and how big it is: the preferred client size, capped by the work area,
// shrunk once if the frame makes it overflow, then centred. Pure: the frame size is asked for through
// a callback, so the rule runs in tests without a window.

#include <cstdint>
#include <functional>

#include "core/geometry.h"

namespace vesk::ui {

struct OuterSize {
    std::int32_t width = 1, height = 1;
};
// The outer size of a window whose client area is width × height (AdjustWindowRectExForDpi).
using FrameAdjust = std::function<OuterSize(std::int32_t client_width, std::int32_t client_height)>;

struct WindowPlacement {
    std::int32_t x = 0, y = 0;
    std::int32_t outer_width = 1, outer_height = 1;
    std::int32_t client_width = 1, client_height = 1;
};

WindowPlacement initial_placement(const Rect& work_area, std::uint32_t dpi, const FrameAdjust& adjust);

}  // namespace vesk::ui
