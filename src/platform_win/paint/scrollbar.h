#pragma once
// The thin scrollbar drawn beside the rows of both panes (drawn only; scrolling is by wheel and keys).

#include <windows.h>

#include <cstdint>

#include "core/geometry.h"
#include "ui/theme.h"

namespace vesk::paint {

using ui::Color;

// Nothing when the track is empty or the whole content is in view.
void draw_scrollbar(HDC dc, const Rect& track, std::int64_t content, std::int64_t view, std::int64_t scroll,
                    Color track_color, Color thumb_color, std::uint32_t dpi) noexcept;

}  // namespace vesk::paint
